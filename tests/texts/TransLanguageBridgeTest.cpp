// transLanguage as screens call it: through the bridge, in whatever language
// the Java part reported last.
#include <gtest/gtest.h>

#include "core/hNetworkMessage.h"
#include "support/GameHarness.h"

namespace {

// Looks texts up through the hNetworkMessage singleton, which keeps the current language between
// calls. Each test builds a harness first, because that forgets the game singletons and brings the
// language back to its start; reportLanguage then decides what later lookups return.
std::string text(e_transLanguageKind id) { return hNetworkMessage::GetData()->transLanguage(id); }

TEST(TransLanguageBridge, EnglishUntilTheJavaPartReportsALanguage) {
    bingo_test::GameHarness game;
    EXPECT_EQ(text(eTransLanguageKind_Loading), "Searching the playroom...");
    EXPECT_EQ(text(eTransLanguageKind_NeedGold), "Not enough gold.");
    EXPECT_EQ(text(static_cast<e_transLanguageKind>(10)), "");
}

TEST(TransLanguageBridge, EachCallReadsTheLanguageReportedLast) {
    bingo_test::GameHarness game;
    game.reportLanguage(eLanguageKind_Korean);
    EXPECT_EQ(text(eTransLanguageKind_Loading), "방을 찾고 있습니다...");
    EXPECT_EQ(text(eTransLanguageKind_NeedGold), "골드가 부족합니다.");
    EXPECT_EQ(text(static_cast<e_transLanguageKind>(10)), "");

    game.reportLanguage(eLanguageKind_German);
    EXPECT_EQ(text(eTransLanguageKind_NeedGold), "Nicht genug Gold.");
}

TEST(TransLanguageBridge, ALanguageOutsideTheTablesKeepsThePreviousOne) {
    bingo_test::GameHarness game;
    game.reportLanguage(eLanguageKind_Korean);
    // 16 is the first index past the sixteen languages, so it tests the upper bound exactly.
    // Korean is set beforehand because from English a fallback would look the same as keeping the
    // old language.
    for (int bad : {16, -1, 1000}) {
        SCOPED_TRACE(bad);
        game.reportLanguage(bad);
        EXPECT_EQ(hNetworkMessage::GetData()->GetLanguageKind(), eLanguageKind_Korean);
        EXPECT_EQ(text(eTransLanguageKind_NeedGold), "골드가 부족합니다.");
    }
}

}  // namespace
