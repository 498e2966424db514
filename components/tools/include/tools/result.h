#pragma once

#include <expected>
#include <stdexcept>

// A value of T or an error of E. Built like std::expected (std::unexpected for the error); unwrap() and
// unwrap_err() throw std::runtime_error when the other side is held.
template <class T, class E>
class Result : public std::expected<T, E> {
  public:
    using std::expected<T, E>::expected;

    bool is_ok() const { return this->has_value(); }
    bool is_err() const { return !this->has_value(); }

    decltype(auto) unwrap() const& {
        if (is_err()) throw std::runtime_error("called unwrap() on Err");
        return **this;
    }
    decltype(auto) unwrap() & {
        if (is_err()) throw std::runtime_error("called unwrap() on Err");
        return **this;
    }
    const E& unwrap_err() const {
        if (is_ok()) throw std::runtime_error("called unwrap_err() on Ok");
        return this->error();
    }
};

template <class E>
class Result<void, E> : public std::expected<void, E> {
  public:
    using std::expected<void, E>::expected;

    bool is_ok() const { return this->has_value(); }
    bool is_err() const { return !this->has_value(); }

    void unwrap() const {
        if (is_err()) throw std::runtime_error("called unwrap() on Err");
    }
    const E& unwrap_err() const {
        if (is_ok()) throw std::runtime_error("called unwrap_err() on Ok");
        return this->error();
    }
};
