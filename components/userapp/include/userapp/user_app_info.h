#pragma once

#include <string>
#include <string_view>

// The metadata of one user app, from the catalogue or from an installed app's "app.toml".
struct UserAppInfo {
    std::string application_name;
    std::string application_version;
    std::string application_descriptions;
    std::string author_name;
    std::string author_email;
    bool interaction_requires_user_input = false;

    UserAppInfo() = default;
    UserAppInfo(const UserAppInfo&) = default;
    UserAppInfo& operator=(const UserAppInfo&) = default;
    // Reads "{app_dir}/app.toml" when it exists; otherwise the defaults.
    explicit UserAppInfo(std::string_view app_dir);

    void clear();
    // Takes the keys of an "app.toml" that are present with the right type; a parse error clears all
    // members and answers false.
    bool load(std::string_view file);
    // The multi-line text form of the catalogue log (without the descriptions), control characters of the
    // values escaped.
    std::string text() const;
};
