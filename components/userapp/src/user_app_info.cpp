/*
 * Reads an app's name, version, author and input flag from its app.toml and renders them as text.
 * Constructing from a folder loads the file only if it exists, load fills the members from the
 * parsed table, and text escapes the strings before formatting them.
 */
#include "userapp/user_app_info.h"

#include <filesystem>

#include <fmt/format.h>

#include "tools/toml_loader.h"
#include "userapp/app_names.h"

namespace {

// A missing key or a value that is not a string gives a null pointer, and member then keeps what
// it had.
void take_text(const toml::table& table, std::string_view key, std::string& member) {
    if (const auto* text = table.at_path(key).as_string()) member = text->get();
}

}  // namespace

UserAppInfo::UserAppInfo(std::string_view app_dir) {
    std::filesystem::path file = std::filesystem::path(app_dir) / "app.toml";
    std::error_code error;
    if (std::filesystem::exists(file, error)) load(file.string());
}

void UserAppInfo::clear() {
    *this = UserAppInfo();
}

// A failed load resets the members; a successful one leaves a member without a usable key as it
// was.
bool UserAppInfo::load(std::string_view file) {
    auto loaded = tools::load_toml_file(std::string(file));
    if (!loaded) {
        clear();
        return false;
    }
    const toml::table& table = *loaded;
    take_text(table, "application.name", application_name);
    take_text(table, "application.version", application_version);
    take_text(table, "author.name", author_name);
    take_text(table, "author.email", author_email);
    toml::node_view flag = table.at_path("interaction.requires_user_input");
    if (const auto* value = flag.as_boolean()) {
        interaction_requires_user_input = value->get();
    } else if (const auto* number = flag.as_integer()) {
        // An integer is accepted as a flag too: 2 gives true, 0 gives false.
        interaction_requires_user_input = number->get() != 0;
    }
    return true;
}

std::string UserAppInfo::text() const {
    return fmt::format(
        "Application:\n  Name: {}\n  Version: {}\nAuthor:\n  Name: {}\n  Email: {}\nInteraction:\n"
        "  Requires User Input: {}",
        escaped(application_name), escaped(application_version), escaped(author_name), escaped(author_email),
        interaction_requires_user_input ? "true" : "false");
}
