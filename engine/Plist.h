#pragma once
// Property-list values and dictionary files (XML form, read and written with
// libplist).
//
// PlistValue holds one of: nothing, string, integer (64-bit signed), real,
// bool, dictionary, array. Reading is tolerant: every as*() accessor converts
// what it finds and never fails (see each one). A missing dictionary key reads
// as the null value, whose accessors give their defaults.
//
// Files: readPlistDict tells a missing file from one that exists but cannot be
// read as a dictionary (unreadable, not XML/binary plist, or root not a dict).
// writePlistDict writes the XML form atomically (see Files::writeAtomic):
// a failed or interrupted write leaves the previous file as it was. Keys and
// strings are escaped by the writer (&, <, > ...) and made valid UTF-8
// (malformed bytes become U+FFFD) so every file written reads back.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class PlistValue;
using PlistDict = std::map<std::string, PlistValue>;
using PlistArray = std::vector<PlistValue>;

class PlistValue {
public:
    enum class Type { Null, String, Integer, Real, Bool, Dict, Array };

    PlistValue() = default;
    PlistValue(const char* s) : type_(Type::String), str_(s ? s : "") {}
    PlistValue(std::string s) : type_(Type::String), str_(std::move(s)) {}
    PlistValue(int v) : type_(Type::Integer), int_(v) {}
    PlistValue(long v) : type_(Type::Integer), int_(v) {}
    PlistValue(long long v) : type_(Type::Integer), int_(v) {}
    PlistValue(double v) : type_(Type::Real), real_(v) {}
    PlistValue(float v) : type_(Type::Real), real_(v) {}
    PlistValue(bool v) : type_(Type::Bool), bool_(v) {}
    PlistValue(PlistDict d);
    PlistValue(PlistArray a);

    PlistValue(const PlistValue& o);
    PlistValue(PlistValue&& o) noexcept = default;
    PlistValue& operator=(const PlistValue& o);
    PlistValue& operator=(PlistValue&& o) noexcept = default;
    ~PlistValue() = default;

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }

    // String as is; integer in decimal; real in shortest round-trip form
    // ("%.17g" trimmed); bool "true"/"false"; anything else "".
    std::string asString() const;
    // Integer (saturated to int); real truncated toward zero (saturated, NaN 0);
    // bool 0/1; string: its leading decimal number after optional blanks and
    // sign, saturated ("12abc" 12, "-7" -7, "abc" def, "99999999999" INT_MAX);
    // anything else `def`.
    int asInt(int def = 0) const;
    long long asInt64(long long def = 0) const;
    // Real; integer converted; bool 0/1; string parsed as a decimal number
    // (leading part, "1.5x" 1.5), `def` when none; anything else `def`.
    double asDouble(double def = 0.0) const;
    float asFloat(float def = 0.0f) const { return static_cast<float>(asDouble(def)); }
    // Bool; integer/real non-zero; string "true" (any case) or "1" true, any
    // other string false; anything else `def`.
    bool asBool(bool def = false) const;

    // The dictionary / array (an empty one for other types).
    const PlistDict& asDict() const;
    const PlistArray& asArray() const;
    // Mutable access; turns the value into an empty dict/array first when it is
    // another type.
    PlistDict& dict();
    PlistArray& array();

    // Dictionary lookup: the entry, or the null value when missing or not a dict.
    const PlistValue& operator[](const std::string& key) const;
    bool has(const std::string& key) const;

    bool operator==(const PlistValue& o) const;
    bool operator!=(const PlistValue& o) const { return !(*this == o); }

private:
    Type type_ = Type::Null;
    std::string str_;
    long long int_ = 0;
    double real_ = 0.0;
    bool bool_ = false;
    std::unique_ptr<PlistDict> dict_;
    std::unique_ptr<PlistArray> array_;
};

enum class PlistRead { Ok, Missing, Unreadable };

// Reads the dictionary at `path` (an exact path) into `out` (cleared first).
// XML and binary property lists are accepted. Bytes handed to the file writer
// for `path` and not yet on disk are read instead of the disk's file.
PlistRead readPlistDict(const std::string& path, PlistDict& out);

// Writes `dict` to `path` as an XML property list, atomically. Returns success.
bool writePlistDict(const std::string& path, const PlistDict& dict);

// The same two without files, for callers that hold the text.
bool parsePlistDict(const std::string& data, PlistDict& out);
std::string plistDictToXml(const PlistDict& dict);

// A dictionary file kept in memory together with the libplist tree it prints
// from, for a file saved again and again with a few entries changed (the
// saved game). A change rewrites only its own entry's node in the tree; a set
// of an equal value changes nothing. toXml() is always byte for byte
// plistDictToXml(dict()): keys and strings are made safe the same way, and
// the entries come in the dictionary's order. Changes that cannot be made in
// place (a new key before the last one, a key the writer has to make safe)
// leave the tree to be built again at the next toXml(); a whole replacement
// (assign: a file loaded) does the same. Like a PlistDict, one thread at a time.
class PlistDocument {
public:
    PlistDocument() = default;
    explicit PlistDocument(PlistDict dict);
    ~PlistDocument();
    PlistDocument(const PlistDocument&) = delete;
    PlistDocument& operator=(const PlistDocument&) = delete;

    const PlistDict& dict() const { return dict_; }
    // The entry, or the null value when missing.
    const PlistValue& operator[](const std::string& key) const;

    void set(const std::string& key, PlistValue value);
    void remove(const std::string& key);
    void assign(PlistDict dict);
    void clear() { assign(PlistDict()); }

    // The XML form; "" when libplist cannot print it.
    std::string toXml();

private:
    void dropTree();

    PlistDict dict_;
    void* tree_ = nullptr;       // libplist's dictionary node of dict_, or null: to be built
    std::size_t unsafeKeys_ = 0; // keys the writer changes: two may become one, so no change is made in place
};

// `text` as the writer stores it: valid UTF-8, with malformed bytes and the
// control characters XML cannot hold (all below 0x20 except tab, newline and
// carriage return) replaced by U+FFFD. Text is cut at an embedded NUL.
std::string plistSafeText(const std::string& text);

}  // namespace eng
