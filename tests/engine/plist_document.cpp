// The kept property-list document: whatever was changed in it, and however,
// the bytes it prints are those the dictionary writer makes of the same
// dictionary, which is what every file written before it held.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/Plist.h"

using eng::PlistArray;
using eng::PlistDict;
using eng::PlistDocument;
using eng::PlistValue;

namespace {

// The length 3 keeps the NUL and the x. Built from the literal alone the string would end at n and
// be the same key as "n", and the pair of distinct keys that print alike would be lost.
const std::string kNul("n\0x", 3);  // written as "n", like the plain key "n"

// The keys stand in byte order, so the later eDataKind_Zeta sorts behind all five and
// eDataKind_Bbobgi before them. The document and its reference are filled by separate calls and so
// start out equal.
PlistDict savedGame() {
    return PlistDict{
        {"eDataKind_Exp", PlistValue("1250")},  {"eDataKind_Gold", PlistValue("48200")},
        {"eDataKind_Name", PlistValue("Player417")}, {"eDataKind_Ticket", PlistValue("37")},
        {"eDataKind_UseItemCount", PlistValue("27")},
    };
}

// Applies one change to the document and to the plain dictionary alike.
struct Step {
    const char* what;
    std::function<void(PlistDocument&, PlistDict&)> apply;
};

// Inserts or overwrites. v may refer to an entry of ref itself, as when the random test writes
// back ref[k]; the last line then assigns an entry to itself.
void set(PlistDocument& doc, PlistDict& ref, const std::string& key, const PlistValue& v) {
    doc.set(key, v);
    ref[key] = v;
}

// Erasing an absent key leaves ref as it was, so the document has to take such a removal as no
// change too.
void remove(PlistDocument& doc, PlistDict& ref, const std::string& key) {
    doc.remove(key);
    ref.erase(key);
}

}  // namespace

TEST(PlistDocument, EveryKindOfChangePrintsWhatTheWriterMakesOfTheDictionary) {
    // The steps share one document and build on each other, so their order counts: the second
    // repeats the value the first wrote, eDataKind_Ticket passes from one kind of value to the
    // next, and the removal of eDataKind_Zeta needs the step that added it.
    const std::vector<Step> steps = {
        {"a count changes", [](auto& d, auto& r) { set(d, r, "eDataKind_Gold", "48100"); }},
        {"the same count again", [](auto& d, auto& r) { set(d, r, "eDataKind_Gold", "48100"); }},
        {"two counts", [](auto& d, auto& r) {
             set(d, r, "eDataKind_Exp", "1300");
             set(d, r, "eDataKind_UseItemCount", "28");
         }},
        {"a key after the last", [](auto& d, auto& r) { set(d, r, "eDataKind_Zeta", "1"); }},
        {"a key before others", [](auto& d, auto& r) { set(d, r, "eDataKind_Bbobgi", "2"); }},
        {"a key first of all", [](auto& d, auto& r) { set(d, r, "", "empty key"); }},
        {"markup in a name", [](auto& d, auto& r) { set(d, r, "eDataKind_Name", "Tom & <Jerry> ]]>"); }},
        {"malformed bytes", [](auto& d, auto& r) { set(d, r, "eDataKind_Name", std::string("ab\xff\xc3(")); }},
        {"control characters", [](auto& d, auto& r) { set(d, r, "eDataKind_Name", std::string("a\x01\x1f\tb\r\n")); }},
        {"a NUL in a value", [](auto& d, auto& r) { set(d, r, "eDataKind_Name", std::string("cut\0here", 8)); }},
        {"Hangul and an emoji", [](auto& d, auto& r) {
             set(d, r, "eDataKind_Name", "\xED\x95\x9C\xEA\xB8\x80 \xF0\x9F\x8E\xB1");
         }},
        {"text to a number", [](auto& d, auto& r) { set(d, r, "eDataKind_Ticket", LLONG_MIN); }},
        {"a number to a real", [](auto& d, auto& r) { set(d, r, "eDataKind_Ticket", 0.1); }},
        {"a real to a bool", [](auto& d, auto& r) { set(d, r, "eDataKind_Ticket", true); }},
        {"a bool to a dict", [](auto& d, auto& r) {
             set(d, r, "eDataKind_Ticket", PlistDict{{"b", PlistValue(1)}, {"a\xfe", PlistValue("x\x02")}});
         }},
        {"a dict to an array", [](auto& d, auto& r) {
             set(d, r, "eDataKind_Ticket", PlistArray{PlistValue("a"), PlistValue(), PlistValue(-3)});
         }},
        {"an array to text", [](auto& d, auto& r) { set(d, r, "eDataKind_Ticket", "37"); }},
        {"a null value", [](auto& d, auto& r) { set(d, r, "eDataKind_Chip", PlistValue()); }},
        {"a middle key removed", [](auto& d, auto& r) { remove(d, r, "eDataKind_Exp"); }},
        {"the last key removed", [](auto& d, auto& r) { remove(d, r, "eDataKind_Zeta"); }},
        {"a missing key removed", [](auto& d, auto& r) { remove(d, r, "eDataKind_None"); }},
        {"a malformed key", [](auto& d, auto& r) { set(d, r, std::string("k\xfe"), "first"); }},
        {"the key it is written as", [](auto& d, auto& r) { set(d, r, "k\xEF\xBF\xBD", "second"); }},
        {"both changed", [](auto& d, auto& r) {
             set(d, r, std::string("k\xfe"), "third");
             set(d, r, "k\xEF\xBF\xBD", "fourth");
         }},
        {"a key cut at its NUL", [](auto& d, auto& r) { set(d, r, kNul, "cut"); }},
        {"the key it is cut to", [](auto& d, auto& r) { set(d, r, "n", "plain"); }},
        {"the made-safe keys removed", [](auto& d, auto& r) {
             // The two plain keys stay behind with "fourth" and "plain". So far each shared its
             // printed name with the key removed here; now it has to print alone, with its own
             // value.
             remove(d, r, std::string("k\xfe"));
             remove(d, r, kNul);
         }},
        {"a count after them", [](auto& d, auto& r) { set(d, r, "eDataKind_Gold", "1"); }},
        {"a whole load", [](auto& d, auto& r) {
             r = savedGame();
             r[std::string("z\x01")] = "x";
             d.assign(r);
         }},
        {"a count after the load", [](auto& d, auto& r) { set(d, r, "eDataKind_Gold", "2"); }},
        {"emptied", [](auto& d, auto& r) {
             d.clear();
             r.clear();
         }},
        {"a first key into nothing", [](auto& d, auto& r) { set(d, r, "eDataKind_Gold", "3"); }},
    };
    PlistDocument doc(savedGame());
    PlistDict ref = savedGame();
    ASSERT_EQ(doc.toXml(), eng::plistDictToXml(ref));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.apply(doc, ref);
        EXPECT_EQ(doc.dict(), ref);
        EXPECT_EQ(doc.toXml(), eng::plistDictToXml(ref));
        // Printing again without a change between must give the same bytes, so a print may not
        // disturb what the next one relies on.
        EXPECT_EQ(doc.toXml(), eng::plistDictToXml(ref)) << "printed twice";
    }
    EXPECT_EQ(doc["eDataKind_Gold"].asString(), "3");
    EXPECT_TRUE(doc["eDataKind_Exp"].isNull());
}

TEST(PlistDocument, RandomSequencesOfChangesPrintWhatTheWriterMakes) {
    // Mostly plain keys (changed in place), now and then one the writer makes
    // safe; a print after some changes and not others.
    const std::vector<std::string> keys = {
        "", "a", "eDataKind_Exp", "eDataKind_Gold", "eDataKind_Name", "m", "n", "z",
        "\xED\x95\x9C", std::string("k\xfe"), "k\xEF\xBF\xBD", kNul, std::string("c\x01"),
    };
    const std::vector<PlistValue> values = {
        PlistValue("1"), PlistValue("48200"), PlistValue(""), PlistValue("Tom & <Jerry>"),
        PlistValue(std::string("ab\xff\xc3(")), PlistValue(std::string("a\x01z")),
        PlistValue(std::string("cut\0here", 8)), PlistValue(-42), PlistValue(0.25), PlistValue(false),
        PlistValue(), PlistValue(PlistDict{{"x", PlistValue("y")}, {std::string("q\x03"), PlistValue(1)}}),
        PlistValue(PlistArray{PlistValue("a"), PlistValue(2)}),
    };
    // Fixed seeds make a failure repeatable in the same build, and the trace names the seed.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        // Both ends of the distribution are included, so pick(n) gives 0 to n - 1 and n must be at
        // least 1. With the pool of 13 keys, draws 0 to 7 of 10 choose among indexes 0 to 8, and
        // draws 8 and 9 give 9 + pick(4), an index from 9 to 12.
        auto pick = [&random](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
        // The plain keys come first in the pool: most changes use them.
        auto key = [&]() { return keys[pick(10) < 8 ? pick(9) : 9 + pick(keys.size() - 9)]; };
        PlistDocument doc;
        PlistDict ref;
        for (int op = 0; op < 300; ++op) {
            // Of ten draws five set, one writes back a present value, two remove, one may load and
            // one does nothing. The load needs a second draw of 0, so it comes about once in 100
            // turns, or three times in 300.
            switch (pick(10)) {
                case 0: case 1: case 2: case 3: case 4: set(doc, ref, key(), values[pick(values.size())]); break;
                case 5: {
                    const std::string k = key();  // the value it already has
                    // The count comes first because ref[k] would insert a null value for an absent
                    // key, into the reference alone.
                    if (ref.count(k)) set(doc, ref, k, ref[k]);
                    break;
                }
                case 6: case 7: remove(doc, ref, key()); break;
                case 8:
                    if (pick(10) == 0) {
                        ref.clear();
                        // Six draws may repeat a key, in which case the later value stays, so the
                        // load holds one to six entries.
                        for (int i = 0; i < 6; ++i) ref[key()] = values[pick(values.size())];
                        doc.assign(ref);
                    }
                    break;
                default: break;
            }
            // About half the turns go unprinted, so a print often has to take in several changes
            // at once.
            if (pick(2) == 0) {
                ASSERT_EQ(doc.toXml(), eng::plistDictToXml(ref)) << "after change " << op;
            }
        }
        // The last turns may have gone unprinted, so the end state is compared in any case.
        ASSERT_EQ(doc.dict(), ref);
        ASSERT_EQ(doc.toXml(), eng::plistDictToXml(ref));
    }
}
