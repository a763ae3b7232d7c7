#include "engine/Plist.h"

namespace eng {
// Stub while the libplist implementation lands.
PlistValue::PlistValue(PlistDict d) : type_(Type::Dict), dict_(std::make_unique<PlistDict>(std::move(d))) {}
PlistValue::PlistValue(PlistArray a) : type_(Type::Array), array_(std::make_unique<PlistArray>(std::move(a))) {}
PlistValue::PlistValue(const PlistValue& o)
    : type_(o.type_), str_(o.str_), int_(o.int_), real_(o.real_), bool_(o.bool_),
      dict_(o.dict_ ? std::make_unique<PlistDict>(*o.dict_) : nullptr),
      array_(o.array_ ? std::make_unique<PlistArray>(*o.array_) : nullptr) {}
PlistValue& PlistValue::operator=(const PlistValue& o) { if (this != &o) { PlistValue c(o); *this = std::move(c); } return *this; }
std::string PlistValue::asString() const { return type_ == Type::String ? str_ : std::string(); }
int PlistValue::asInt(int def) const { return def; }
long long PlistValue::asInt64(long long def) const { return def; }
double PlistValue::asDouble(double def) const { return def; }
bool PlistValue::asBool(bool def) const { return def; }
const PlistDict& PlistValue::asDict() const { static const PlistDict e; return dict_ ? *dict_ : e; }
const PlistArray& PlistValue::asArray() const { static const PlistArray e; return array_ ? *array_ : e; }
PlistDict& PlistValue::dict() { if (!dict_) { *this = PlistValue(PlistDict()); } return *dict_; }
PlistArray& PlistValue::array() { if (!array_) { *this = PlistValue(PlistArray()); } return *array_; }
const PlistValue& PlistValue::operator[](const std::string& key) const {
    static const PlistValue null;
    if (!dict_) return null;
    auto it = dict_->find(key);
    return it == dict_->end() ? null : it->second;
}
bool PlistValue::has(const std::string& key) const { return dict_ && dict_->count(key); }
bool PlistValue::operator==(const PlistValue& o) const { return type_ == o.type_ && str_ == o.str_; }
PlistRead readPlistDict(const std::string&, PlistDict& out) { out.clear(); return PlistRead::Missing; }
bool writePlistDict(const std::string&, const PlistDict&) { return false; }
bool parsePlistDict(const std::string&, PlistDict& out) { out.clear(); return false; }
std::string plistDictToXml(const PlistDict&) { return std::string(); }
}  // namespace eng
