// The localised text tables: lookup, the given English and Korean texts, and
// the guards against ids and languages the tables do not hold.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "core/TransLanguage.h"
#include "engine/Utf8.h"

namespace {

// Checks TransLanguageText and TransLanguageTable directly, without harness or bridge, passing
// languages as plain numbers. The given rows supply the expected texts for languages 0 and 1 and
// the ids for the fallback test. hasTable states separately which ids must have a table, so the
// sweep over a wider range of ids catches a table that is missing as well as one that should not
// be there.
struct GivenText {
    int id;
    const char* english;
    const char* korean;
};

// The texts the game was written with; every other language is ours.
const GivenText kGiven[] = {
    {0, "How to Get Level Up Points", "레벨업 포인트 획득"},
    {1, "Login Every Day: 1 point", "매일 접속: 1포인트"},
    {2, "Play Bingo: 2 points", "빙고 플레이: 2포인트"},
    {3, "Complete a Bingo: 5 points", "빙고 성공: 5포인트"},
    {4, "Buy Power-up Item x 4: 10 points", "파워업 아이템 x4 구입: 10 포인트"},
    {5, "Buy Power-up Item x 6: 15 points", "파워업 아이템 x6 구입: 15 포인트"},
    {6, "Continue Failed Bingo: 20 points", "빙고 실패 이어하기: 20 포인트"},
    {7, "Buy Cash Items: 50 points", "유료 아이템 구입: 50 포인트"},
    {15, "Searching the playroom...", "방을 찾고 있습니다..."},
    {16, "Mark one number randomly in Play Card", "플레이 카드에 번호 1개 랜덤 마킹"},
    {17, "Add one additional gold reward icon randomly in Play Card",
     "플레이 카드에 골드 추가 보상 아이콘 1개 랜덤 추가"},
    {18, "Add one additional draw reward icon randomly in Play Card",
     "플레이 카드에 뽑기 추가 보상 아이콘 1개 랜덤 추가"},
    {19, "Add one instant Bingo icon randomly in Play Card", "플레이 카드에 즉시 빙고 아이콘 1개 랜덤 추가"},
    {20, "Mark two number randomly in Play Card", "플레이 카드에 번호 2개 랜덤 마킹"},
    {21, "Not enough tickets.\nWould you like to move to buy tickets?",
     "티켓이 부족합니다.\n티켓을 구매하러 이동하시겠습니까?"},
    {22, "Not enough gold.\nWould you like to go and purchase gold?",
     "골드가 부족합니다.\n골드를 구매하러 이동하시겠습니까?"},
    {23, "Not enough gold.", "골드가 부족합니다."},
    {24, "Are you sure you want to close the game?", "게임을 종료 하시겠습니까?"},
    {25, "Do you want to forfeit the game?", "게임을 포기하시겠습니까?"},
    {26, "Did you enjoy the game?\nPlease review if you liked the game",
     "재미있게 즐기셨나요?\n재미있었다면 평가 부탁드려요"},
};

// 8 ids from 0 to 7 and 12 from 15 to 26 make the 20 tables the sweep counts at its end. A text
// with a new id needs this range and that total changed together, and a row in kGiven to have its
// wording checked.
bool hasTable(int id) { return (id >= 0 && id <= 7) || (id >= 15 && id <= 26); }

int countNewlines(const std::string& s) {
    int n = 0;
    for (char c : s) n += (c == '\n');
    return n;
}

}  // namespace

TEST(TransLanguage, LoadingNeedGoldAndMissingIdInEnglishAndKorean) {
    EXPECT_EQ(TransLanguageText(eTransLanguageKind_Loading, 0), "Searching the playroom...");
    EXPECT_EQ(TransLanguageText(eTransLanguageKind_Loading, 1), "방을 찾고 있습니다...");
    EXPECT_EQ(TransLanguageText(eTransLanguageKind_NeedGold, 0), "Not enough gold.");
    EXPECT_EQ(TransLanguageText(eTransLanguageKind_NeedGold, 1), "골드가 부족합니다.");
    EXPECT_EQ(TransLanguageText(10, 0), "");
    EXPECT_EQ(TransLanguageText(10, 1), "");
}

TEST(TransLanguage, EveryIdCarriesItsGivenEnglishAndKoreanText) {
    for (const GivenText& g : kGiven) {
        SCOPED_TRACE(g.id);
        EXPECT_EQ(TransLanguageText(g.id, 0), g.english);
        EXPECT_EQ(TransLanguageText(g.id, 1), g.korean);
    }
}

TEST(TransLanguage, IdsWithoutTableGiveEmptyTextInEveryLanguage) {
    // 8 to 14 fill the gap between the two id ranges, and -1 and 27 sit just outside them. The int
    // limits would expose a lookup that does arithmetic on the id before checking its range.
    const int ids[] = {8, 9, 10, 11, 12, 13, 14, -1, 27, 1000, INT_MIN, INT_MAX};
    for (int id : ids) {
        SCOPED_TRACE(id);
        EXPECT_EQ(TransLanguageTable(id), nullptr);
        // Goes one past each end of the languages, so both arguments can be bad at once: the
        // fallback to English must not index a table that is null.
        for (int lang = -1; lang <= kTransLanguageCount; ++lang) EXPECT_EQ(TransLanguageText(id, lang), "");
    }
}

// The lookup remembers no language, so a bad one gives English here, whereas the bridge keeps the
// language it had before.
TEST(TransLanguage, LanguageOutsideTheTablesFallsBackToEnglish) {
    const int languages[] = {-1, 16, 17, 255, INT_MAX, INT_MIN};
    for (const GivenText& g : kGiven) {
        for (int lang : languages) {
            SCOPED_TRACE(testing::Message() << "id " << g.id << " language " << lang);
            EXPECT_EQ(TransLanguageText(g.id, lang), g.english);
        }
    }
}

// Catches a missing or untranslated entry, broken encoding and a text that
// lost (or gained) the line break its popup lays out.
TEST(TransLanguage, EveryTableHoldsSixteenTranslatedValidTexts) {
    int tables = 0;
    for (int id = -2; id <= 30; ++id) {
        const char* const* table = TransLanguageTable(id);
        // Compares presence both ways: id 14 must give null and id 15 must not. The assertion ends
        // the test on a mismatch, so the null check below only ever skips ids that are meant to
        // have no table.
        ASSERT_EQ(table != nullptr, hasTable(id)) << "id " << id;
        if (table == nullptr) continue;
        ++tables;
        const std::string english = table[0];
        for (int lang = 0; lang < kTransLanguageCount; ++lang) {
            SCOPED_TRACE(testing::Message() << "id " << id << " language " << lang);
            // Has to stop the test, since building a std::string from a null pointer is undefined.
            ASSERT_NE(table[lang], nullptr);
            const std::string text = table[lang];
            EXPECT_FALSE(text.empty());
            EXPECT_TRUE(eng::isValidUtf8(text));
            EXPECT_EQ(text, TransLanguageText(id, lang));
            EXPECT_EQ(countNewlines(text), countNewlines(english));
            EXPECT_NE(text.front(), ' ');
            EXPECT_NE(text.back(), ' ');
            // Language 0 is the English text itself, so comparing it would always fail.
            if (lang > 0) {
                EXPECT_NE(text, english) << "left in English";
            }
        }
    }
    EXPECT_EQ(tables, 20);
}
