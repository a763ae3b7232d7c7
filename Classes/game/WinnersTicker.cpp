#include "game/WinnersTicker.h"

#include <cctype>

#include "engine/Log.h"
#include "engine/Random.h"

namespace {
// Countries a simulated winner may come from; a later winner's list has
// "mc" where the first winner's has "id".
const char* const kFirstCountries[16] = {"us", "kr", "jp", "tw", "es", "ru", "pt", "de",
                                         "fr", "cn", "it", "th", "id", "vi", "in", "tr"};
const char* const kLaterCountries[16] = {"us", "kr", "jp", "tw", "es", "ru", "pt", "de",
                                         "fr", "cn", "it", "th", "mc", "vi", "in", "tr"};

// The nation comes from the Java part and becomes part of a file name: only a
// two-letter code names a flag; anything else counts as no country at all.
bool NationMissing(const std::string& nation) {
    if (nation.empty() || nation == "zz") return true;
    const bool twoLetters = nation.size() == 2 && std::isalpha(static_cast<unsigned char>(nation[0])) &&
                            std::isalpha(static_cast<unsigned char>(nation[1]));
    if (!twoLetters) eng::log("WinnersTicker: nation of %zu bytes is not a country code, no flag of its own", nation.size());
    return !twoLetters;
}

// Length of the UTF-8 character starting at text[i]: 1 for ASCII and for any
// byte that does not start a well-formed sequence (so broken text still cuts
// somewhere sensible).
std::size_t CharLength(const std::string& text, std::size_t i) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    std::size_t len = 1;
    if (lead >= 0xC2 && lead <= 0xDF) len = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) len = 3;
    else if (lead >= 0xF0 && lead <= 0xF4) len = 4;
    if (len == 1 || i + len > text.size()) return 1;
    for (std::size_t k = 1; k < len; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 1;
    return len;
}
}  // namespace

void WinnersTicker::Reset(int capacity) {
    capacity_ = capacity;
    for (Row& r : rows_) r = Row{};
}

std::string WinnersTicker::FlagPicture(const std::string& code) { return "nationflag/small/" + code + ".png"; }

std::string WinnersTicker::ShortName(const std::string& name) {
    constexpr std::size_t kWholeBelow = 8, kKeep = 6;
    if (name.size() < kWholeBelow) return name;
    std::size_t cut = 0;
    while (cut < name.size()) {
        const std::size_t len = CharLength(name, cut);
        if (cut + len > kKeep) break;
        cut += len;
    }
    return name.substr(0, cut) + "...";
}

bool WinnersTicker::Push(const std::string& name, bool isPlayer, const std::string& playerNation) {
    if (rows_[0].filled && rows_[0].rank == capacity_) return false;

    // Names, ranks and flags move one row down; a row keeps its own flag when
    // the row above has none.
    for (int i = kRows - 1; i > 0; --i) {
        const std::string flag = rows_[i].flag;
        rows_[i] = rows_[i - 1];
        if (rows_[i].flag.empty()) rows_[i].flag = flag;
    }

    Row& top = rows_[0];
    if (rows_[1].filled) {
        top.rank = rows_[1].rank + 1;
    } else {
        top.rank = 1;
    }
    top.rankText = "Rank " + std::to_string(top.rank);
    const bool first = top.rank == 1;

    if (isPlayer) {
        top.flag = FlagPicture(NationMissing(playerNation) ? "us" : playerNation);
    } else if (eng::randomInt(1, 10) <= 6) {
        top.flag = FlagPicture(NationMissing(playerNation) ? (first ? "us" : "kr") : playerNation);
    } else {
        const int k = eng::randomInt(0, 15);
        top.flag = FlagPicture((first ? kFirstCountries : kLaterCountries)[k]);
    }

    top.name = name;
    top.filled = true;
    for (Row& r : rows_) r.visible = r.filled;
    return true;
}
