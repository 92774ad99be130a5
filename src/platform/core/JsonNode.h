#pragma once
#include "platform/core/Math.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <initializer_list>
#include <set>
#include <sstream>
#include <string>

namespace wl {

// A JSON value with the path that leads to it, so every error names the file and
// the field ("cars.json: cars[1].wheels.radius: expected a number"). Errors are
// thrown as `Error`, constructed from that message. The node refers to the JSON
// document and the file name: both must outlive it.
template <class Error>
class JsonNode {
public:
    JsonNode(const nlohmann::json& value, std::string path, const std::string& file)
        : value_(value), path_(std::move(path)), file_(file)
    {
    }

    [[noreturn]] void Fail(const std::string& problem) const
    {
        throw Error(file_ + ": " + (path_.empty() ? std::string("top level") : path_) + ": " + problem);
    }

    const nlohmann::json& value() const { return value_; }
    const std::string& path() const { return path_; }

    // An object whose keys must all be among `known`, so a misspelt key is not
    // silently ignored and its default used without a word.
    const JsonNode& ExpectObject(std::initializer_list<const char*> known) const
    {
        if (!value_.is_object()) Fail("expected an object");
        std::set<std::string> allowed(known.begin(), known.end());
        for (const auto& [key, _] : value_.items())
            if (!allowed.count(key)) Fail("unknown field \"" + key + "\"");
        return *this;
    }

    bool Has(const char* key) const { return value_.is_object() && value_.contains(key); }
    JsonNode Child(const char* key) const
    {
        if (!Has(key)) Fail(std::string("missing field \"") + key + "\"");
        return JsonNode(value_.at(key), path_.empty() ? std::string(key) : path_ + "." + key, file_);
    }
    JsonNode Element(size_t i) const
    {
        if (i >= ArraySize()) Fail("has no element " + std::to_string(i));
        return JsonNode(value_.at(i), path_ + "[" + std::to_string(i) + "]", file_);
    }

    float Number() const
    {
        if (!value_.is_number()) Fail("expected a number");
        double d = value_.get<double>();
        if (!std::isfinite(d)) Fail("expected a finite number");
        return static_cast<float>(d);
    }
    float Positive() const
    {
        float v = Number();
        if (v <= 0.f) Fail("must be above 0");
        return v;
    }
    float Fraction() const { return Within(0.f, 1.f); }
    float Within(float lo, float hi) const
    {
        float v = Number();
        if (v < lo || v > hi) Fail("must lie between " + Format(lo) + " and " + Format(hi));
        return v;
    }
    int Integer() const
    {
        if (!value_.is_number_integer()) Fail("expected a whole number");
        return value_.get<int>();
    }
    bool Boolean() const
    {
        if (!value_.is_boolean()) Fail("expected true or false");
        return value_.get<bool>();
    }
    std::string Text() const
    {
        if (!value_.is_string()) Fail("expected a text");
        return value_.get<std::string>();
    }
    Vec3 Vector() const
    {
        if (ArraySize() != 3) Fail("expected an array of 3 numbers");
        return {Element(0).Number(), Element(1).Number(), Element(2).Number()};
    }
    size_t ArraySize() const
    {
        if (!value_.is_array()) Fail("expected an array");
        return value_.size();
    }

    // Optional fields: each keeps `out` (its default) when the key is absent.
    void Read(const char* key, float& out) const { if (Has(key)) out = Child(key).Number(); }
    void Read(const char* key, int& out) const { if (Has(key)) out = Child(key).Integer(); }
    void Read(const char* key, bool& out) const { if (Has(key)) out = Child(key).Boolean(); }
    void Read(const char* key, Vec3& out) const { if (Has(key)) out = Child(key).Vector(); }
    void Read(const char* key, std::string& out) const { if (Has(key)) out = Child(key).Text(); }
    void ReadPositive(const char* key, float& out) const { if (Has(key)) out = Child(key).Positive(); }
    void ReadFraction(const char* key, float& out) const { if (Has(key)) out = Child(key).Fraction(); }
    void ReadWithin(const char* key, float& out, float lo, float hi) const { if (Has(key)) out = Child(key).Within(lo, hi); }

private:
    static std::string Format(float v)
    {
        std::ostringstream text;
        text << v;
        return text.str();
    }

    const nlohmann::json& value_;
    std::string path_;
    const std::string& file_;
};

}  // namespace wl
