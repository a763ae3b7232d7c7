#include "engine/Plist.h"

#include <plist/plist.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "engine/FileWriter.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Utf8.h"

namespace eng {

// --- PlistValue ---------------------------------------------------------------

PlistValue::PlistValue(PlistDict d) : type_(Type::Dict), dict_(std::make_unique<PlistDict>(std::move(d))) {}
PlistValue::PlistValue(PlistArray a) : type_(Type::Array), array_(std::make_unique<PlistArray>(std::move(a))) {}

PlistValue::PlistValue(const PlistValue& o)
    : type_(o.type_), str_(o.str_), int_(o.int_), real_(o.real_), bool_(o.bool_),
      dict_(o.dict_ ? std::make_unique<PlistDict>(*o.dict_) : nullptr),
      array_(o.array_ ? std::make_unique<PlistArray>(*o.array_) : nullptr) {}

PlistValue& PlistValue::operator=(const PlistValue& o) {
    if (this != &o) {
        PlistValue copy(o);
        *this = std::move(copy);
    }
    return *this;
}

namespace {

// Leading decimal integer of `s` after blanks and an optional sign, saturated
// to the 64-bit range. False when no digit follows.
bool leadingInteger(const std::string& s, long long& out) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    // Accumulate as a negative number so LLONG_MIN fits.
    long long v = 0;
    bool overflow = false;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
        int d = s[i] - '0';
        if (!overflow) {
            if (v < (LLONG_MIN + d) / 10) overflow = true;
            else v = v * 10 - d;
        }
    }
    if (overflow) out = negative ? LLONG_MIN : LLONG_MAX;
    else if (negative) out = v;
    else out = v == LLONG_MIN ? LLONG_MAX : -v;
    return true;
}

int saturateInt(long long v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

long long truncateReal(double d) {
    if (std::isnan(d)) return 0;
    if (d >= 9.2233720368547758e18) return LLONG_MAX;
    if (d <= -9.2233720368547758e18) return LLONG_MIN;
    return static_cast<long long>(d);
}

std::string realToText(double d) {
    char buf[64];
    for (int precision = 15; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, d);
        if (std::strtod(buf, nullptr) == d) break;
    }
    return buf;
}

}  // namespace

std::string PlistValue::asString() const {
    switch (type_) {
        case Type::String: return str_;
        case Type::Integer: return std::to_string(int_);
        case Type::Real: return realToText(real_);
        case Type::Bool: return bool_ ? "true" : "false";
        default: return std::string();
    }
}

long long PlistValue::asInt64(long long def) const {
    switch (type_) {
        case Type::Integer: return int_;
        case Type::Real: return truncateReal(real_);
        case Type::Bool: return bool_ ? 1 : 0;
        case Type::String: {
            long long v;
            return leadingInteger(str_, v) ? v : def;
        }
        default: return def;
    }
}

int PlistValue::asInt(int def) const {
    if (type_ == Type::Null || type_ == Type::Dict || type_ == Type::Array) return def;
    if (type_ == Type::String) {
        long long v;
        return leadingInteger(str_, v) ? saturateInt(v) : def;
    }
    return saturateInt(asInt64(def));
}

double PlistValue::asDouble(double def) const {
    switch (type_) {
        case Type::Real: return real_;
        case Type::Integer: return static_cast<double>(int_);
        case Type::Bool: return bool_ ? 1.0 : 0.0;
        case Type::String: {
            const char* begin = str_.c_str();
            char* end = nullptr;
            double v = std::strtod(begin, &end);
            return end == begin ? def : v;
        }
        default: return def;
    }
}

bool PlistValue::asBool(bool def) const {
    switch (type_) {
        case Type::Bool: return bool_;
        case Type::Integer: return int_ != 0;
        case Type::Real: return real_ != 0.0;
        case Type::String: {
            if (str_ == "1") return true;
            if (str_.size() != 4) return false;
            for (std::size_t i = 0; i < 4; ++i)
                if (std::tolower(static_cast<unsigned char>(str_[i])) != "true"[i]) return false;
            return true;
        }
        default: return def;
    }
}

const PlistDict& PlistValue::asDict() const {
    static const PlistDict empty;
    return type_ == Type::Dict && dict_ ? *dict_ : empty;
}

const PlistArray& PlistValue::asArray() const {
    static const PlistArray empty;
    return type_ == Type::Array && array_ ? *array_ : empty;
}

PlistDict& PlistValue::dict() {
    if (type_ != Type::Dict || !dict_) *this = PlistValue(PlistDict());
    return *dict_;
}

PlistArray& PlistValue::array() {
    if (type_ != Type::Array || !array_) *this = PlistValue(PlistArray());
    return *array_;
}

const PlistValue& PlistValue::operator[](const std::string& key) const {
    static const PlistValue null;
    if (type_ != Type::Dict || !dict_) return null;
    auto it = dict_->find(key);
    return it == dict_->end() ? null : it->second;
}

bool PlistValue::has(const std::string& key) const {
    return type_ == Type::Dict && dict_ && dict_->count(key) != 0;
}

bool PlistValue::operator==(const PlistValue& o) const {
    if (type_ != o.type_) return false;
    switch (type_) {
        case Type::Null: return true;
        case Type::String: return str_ == o.str_;
        case Type::Integer: return int_ == o.int_;
        case Type::Real: return real_ == o.real_;
        case Type::Bool: return bool_ == o.bool_;
        case Type::Dict: return asDict() == o.asDict();
        case Type::Array: return asArray() == o.asArray();
    }
    return false;
}

// --- libplist conversion ------------------------------------------------------

namespace {

struct PlistNode {
    plist_t node = nullptr;
    ~PlistNode() { if (node) plist_free(node); }
};

// XML 1.0 forbids most control characters even when escaped; a file holding one
// would not read back, so they are written as U+FFFD like malformed bytes.
std::string xmlSafe(const std::string& s) {
    std::string out = sanitizeUtf8(std::string_view(s.c_str()));
    bool clean = true;
    for (unsigned char c : out)
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') { clean = false; break; }
    if (clean) return out;
    std::string fixed;
    fixed.reserve(out.size() + 8);
    for (unsigned char c : out) {
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') fixed += "\xEF\xBF\xBD";
        else fixed += static_cast<char>(c);
    }
    return fixed;
}

plist_t dictNode(const PlistDict& dict);

plist_t toNode(const PlistValue& v) {
    switch (v.type()) {
        case PlistValue::Type::String: return plist_new_string(xmlSafe(v.asString()).c_str());
        case PlistValue::Type::Integer: return plist_new_uint(static_cast<uint64_t>(v.asInt64()));
        case PlistValue::Type::Real: return plist_new_real(v.asDouble());
        case PlistValue::Type::Bool: return plist_new_bool(v.asBool() ? 1 : 0);
        case PlistValue::Type::Dict: return dictNode(v.asDict());
        case PlistValue::Type::Array: {
            plist_t a = plist_new_array();
            for (const auto& item : v.asArray()) plist_array_append_item(a, toNode(item));
            return a;
        }
        case PlistValue::Type::Null: break;
    }
    // A plist has no null; an empty string is the closest harmless stand-in.
    return plist_new_string("");
}

plist_t dictNode(const PlistDict& dict) {
    plist_t d = plist_new_dict();
    for (const auto& kv : dict) plist_dict_set_item(d, xmlSafe(kv.first).c_str(), toNode(kv.second));
    return d;
}

// A key the writer stores as it is: no other key can become the same text.
bool keptAsIs(const std::string& key) { return xmlSafe(key) == key; }

std::string printXml(plist_t node) {
    char* xml = nullptr;
    uint32_t len = 0;
    plist_to_xml(node, &xml, &len);
    std::string text(xml ? xml : "", xml ? len : 0);
    if (xml) plist_to_xml_free(xml);
    return text;
}

PlistValue fromNode(plist_t node) {
    switch (plist_get_node_type(node)) {
        case PLIST_STRING: {
            // A string holding a NUL byte (a damaged file, a raw NUL in the
            // XML text) makes libplist's plist_get_string_val abort the
            // process; read it through the pointer and cut it at the NUL, as
            // the writer cuts text.
            uint64_t len = 0;
            const char* s = plist_get_string_ptr(node, &len);
            std::string text(s ? s : "", s ? static_cast<std::size_t>(len) : 0);
            std::size_t nul = text.find('\0');
            if (nul != std::string::npos) text.resize(nul);
            return PlistValue(std::move(text));
        }
        case PLIST_UINT: {
            uint64_t u = 0;
            plist_get_uint_val(node, &u);
            // Integers are 64-bit signed here; libplist keeps negatives in two's complement.
            long long i = static_cast<long long>(u);
            return PlistValue(i);
        }
        case PLIST_REAL: {
            double d = 0;
            plist_get_real_val(node, &d);
            return PlistValue(d);
        }
        case PLIST_BOOLEAN: {
            uint8_t b = 0;
            plist_get_bool_val(node, &b);
            return PlistValue(b != 0);
        }
        case PLIST_DATA: {
            char* data = nullptr;
            uint64_t len = 0;
            plist_get_data_val(node, &data, &len);
            PlistValue v(std::string(data ? data : "", data ? static_cast<std::size_t>(len) : 0));
            std::free(data);
            return v;
        }
        case PLIST_DICT: {
            PlistDict d;
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            for (;;) {
                char* key = nullptr;
                plist_t item = nullptr;
                plist_dict_next_item(node, it, &key, &item);
                if (!item) {
                    std::free(key);
                    break;
                }
                d[key ? key : ""] = fromNode(item);
                std::free(key);
            }
            std::free(it);
            return PlistValue(std::move(d));
        }
        case PLIST_ARRAY: {
            PlistArray a;
            uint32_t n = plist_array_get_size(node);
            for (uint32_t i = 0; i < n; ++i) a.push_back(fromNode(plist_array_get_item(node, i)));
            return PlistValue(std::move(a));
        }
        default: return PlistValue();
    }
}

// libplist ends the process (a failed assertion) when it is asked for a key
// or a string that holds a NUL byte, which a damaged file (a block of zeros
// after a power cut) easily has. Such text is cut at its NUL before libplist
// parses it: a NUL and the rest of its text, up to the next markup, are dropped.
std::string cutTextAtNuls(const std::string& xml) {
    std::string out;
    out.reserve(xml.size());
    std::size_t i = 0;
    while (i < xml.size()) {
        if (xml[i] != '\0') {
            out.push_back(xml[i++]);
            continue;
        }
        i = xml.find('<', i);
        if (i == std::string::npos) break;
    }
    return out;
}

bool parseTree(const std::string& data, PlistNode& root) {
    plist_from_memory(data.data(), static_cast<uint32_t>(data.size()), &root.node);
    return root.node && plist_get_node_type(root.node) == PLIST_DICT;
}

}  // namespace

std::string plistSafeText(const std::string& text) { return xmlSafe(text); }

bool parsePlistDict(const std::string& data, PlistDict& out) {
    out.clear();
    if (data.empty() || data.size() > UINT32_MAX) return false;
    PlistNode root;
    const bool binary = data.size() >= 8 && std::memcmp(data.data(), "bplist00", 8) == 0;
    if (!binary) {
        if (!parseTree(data.find('\0') == std::string::npos ? data : cutTextAtNuls(data), root)) return false;
    } else {
        if (!parseTree(data, root)) return false;
        // The keys and strings of a binary list carry their own lengths and
        // may hold NULs; its XML form shows them (the writer does not ask for
        // the text), and is read instead when it does.
        char* xml = nullptr;
        uint32_t len = 0;
        plist_to_xml(root.node, &xml, &len);
        std::string text(xml ? xml : "", xml ? len : 0);
        if (xml) plist_to_xml_free(xml);
        if (text.find('\0') != std::string::npos) {
            PlistNode cut;
            if (!parseTree(cutTextAtNuls(text), cut)) return false;
            std::swap(root.node, cut.node);
        }
    }
    out = fromNode(root.node).asDict();
    return true;
}

std::string plistDictToXml(const PlistDict& dict) {
    PlistNode root;
    root.node = dictNode(dict);
    return printXml(root.node);
}

// --- PlistDocument ---------------------------------------------------------------

PlistDocument::PlistDocument(PlistDict dict) { assign(std::move(dict)); }

PlistDocument::~PlistDocument() { dropTree(); }

void PlistDocument::dropTree() {
    if (tree_) plist_free(tree_);
    tree_ = nullptr;
}

const PlistValue& PlistDocument::operator[](const std::string& key) const {
    static const PlistValue null;
    auto it = dict_.find(key);
    return it == dict_.end() ? null : it->second;
}

void PlistDocument::assign(PlistDict dict) {
    dict_ = std::move(dict);
    unsafeKeys_ = 0;
    for (const auto& kv : dict_)
        if (!keptAsIs(kv.first)) ++unsafeKeys_;
    dropTree();
}

void PlistDocument::set(const std::string& key, PlistValue value) {
    auto [it, added] = dict_.try_emplace(key);
    if (!added && it->second == value) return;
    it->second = std::move(value);
    if (added && !keptAsIs(key)) ++unsafeKeys_;
    if (!tree_) return;
    // libplist appends a new key at the end of its dictionary; one that sorts
    // before another, or any change while some key is made safe, rebuilds.
    if (unsafeKeys_ != 0 || (added && std::next(it) != dict_.end())) {
        dropTree();
        return;
    }
    plist_t node = added ? nullptr : plist_dict_get_item(tree_, key.c_str());
    if (!added && !node) {
        dropTree();
        return;
    }
    if (node && it->second.type() == PlistValue::Type::String && plist_get_node_type(node) == PLIST_STRING) {
        plist_set_string_val(node, xmlSafe(it->second.asString()).c_str());
    } else {
        // Replaces the old node at its place, or appends the new key.
        plist_dict_set_item(tree_, key.c_str(), toNode(it->second));
    }
}

void PlistDocument::remove(const std::string& key) {
    auto it = dict_.find(key);
    if (it == dict_.end()) return;
    const bool asIs = keptAsIs(key);
    dict_.erase(it);
    if (!asIs) --unsafeKeys_;
    if (!tree_) return;
    if (!asIs || unsafeKeys_ != 0) {
        dropTree();
        return;
    }
    plist_dict_remove_item(tree_, key.c_str());
}

std::string PlistDocument::toXml() {
    if (!tree_) tree_ = dictNode(dict_);
    return printXml(tree_);
}

PlistRead readPlistDict(const std::string& path, PlistDict& out) {
    out.clear();
    // What was last handed to the file writer is the file, on disk or not yet.
    if (std::optional<std::string> pending = FileWriter::instance().latest(path))
        return parsePlistDict(*pending, out) ? PlistRead::Ok : PlistRead::Unreadable;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? PlistRead::Missing
                                                                                   : PlistRead::Unreadable;
    if (!S_ISREG(st.st_mode)) return PlistRead::Unreadable;
    std::ifstream in(path, std::ios::binary);
    if (!in) return PlistRead::Unreadable;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return PlistRead::Unreadable;
    return parsePlistDict(ss.str(), out) ? PlistRead::Ok : PlistRead::Unreadable;
}

bool writePlistDict(const std::string& path, const PlistDict& dict) {
    std::string xml = plistDictToXml(dict);
    if (xml.empty()) {
        log("Plist: cannot serialise %s", path.c_str());
        return false;
    }
    return Files::writeAtomic(path, xml);
}

}  // namespace eng
