// The terms agreement: its two texts from the terms file, in reading order
// from the top, and what a missing file leaves.
#include <gtest/gtest.h>

#include <string>

#include "engine/Label.h"
#include "engine/ScrollView.h"
#include "services/AgreeScene.h"
#include "support/GameHarness.h"

namespace {

using bingo_test::GameHarness;

// Launches the game as far as the agreement screen and checks how the two texts are laid out, then
// that consent still works when the terms file cannot be read. The lookup here goes through a
// frame's scroll view to its inner container, then to the text node and the label named by its
// key, and gives null when one of them is absent. Text file and language have to be set before
// launch, because the screen reads them while it is being built.
eng::Label* entry(GameHarness& game, const std::string& frame, const std::string& key) {
    auto* scroll = dynamic_cast<eng::ScrollView*>(game.find("AgreeScene/" + frame + "/scroll"));
    if (!scroll) return nullptr;
    eng::Node* text = scroll->getInnerContainer()->getChildByName("text");
    return text ? text->getChildByName<eng::Label>(key) : nullptr;
}

TEST(AgreeTexts, EntryZeroOnTopEachBelowTheOther) {
    GameHarness game;
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>";
    // Writes each key the screen asks for. Entry 3 gets 200 extra letters, so one paragraph must
    // wrap and the heights are not all alike.
    for (int i = 0; i < AgreeScene::kTermsEntries; ++i)
        xml += "<key>agree_content_" + std::to_string(i) + "</key><string>Article " + std::to_string(i) +
               (i == 3 ? std::string(200, 'x') : "") + "</string>";
    for (int i = 0; i < AgreeScene::kUserDataEntries; ++i)
        xml += "<key>user_content_" + std::to_string(i) + "</key><string>Use " + std::to_string(i) + "</string>";
    xml += "</dict></plist>";
    game.addAsset(AgreeScene::kTextFile, xml);
    game.reportLanguage(1);
    ASSERT_TRUE(game.launch());
    ASSERT_TRUE(game.runningIs<AgreeScene>());

    eng::Label* first = entry(game, "termsFrame", "agree_content_0");
    eng::Label* last = entry(game, "termsFrame", "agree_content_60");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(first->getString(), "Article 0");
    // Heights are measured from the bottom, so the last entry sits at 0 and the first ends up
    // highest. The column has to be stacked from the last entry upwards.
    EXPECT_EQ(last->getPositionY(), 0);
    EXPECT_GT(first->getPositionY(), last->getPositionY());
    EXPECT_EQ(first->getFontSize(), 20);
    EXPECT_TRUE(first->isSystemFont());
    EXPECT_EQ(first->getColor(), eng::Color3B(0, 0, 0));
    // Half of the 694 scroll width; with the anchor at the bottom centre, each label is centred
    // and its y is its lower edge.
    EXPECT_EQ(first->getPositionX(), 347);
    EXPECT_EQ(first->getAnchorPoint(), eng::Vec2(0.5f, 0));
    // A long paragraph wraps at the text width and pushes the ones above up.
    eng::Label* wrapped = entry(game, "termsFrame", "agree_content_3");
    EXPECT_GT(wrapped->getLineCount(), 1u);
    // An entry's lower edge is the top of the one below it. A stacking step that assumed one line
    // per entry would make entry 2 overlap the wrapped entry 3.
    EXPECT_EQ(entry(game, "termsFrame", "agree_content_2")->getPositionY(),
              wrapped->getPositionY() + wrapped->getContentSize().height);

    auto* scroll = dynamic_cast<eng::ScrollView*>(game.find("AgreeScene/termsFrame/scroll"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->getContentSize(), eng::Size(694, 514));
    EXPECT_EQ(scroll->getPosition(), eng::Vec2(13, 13));
    // The scrolling area ends exactly at the top of the first entry; a smaller one would cut it
    // off, a larger one would leave a gap.
    EXPECT_EQ(scroll->getInnerContainerSize().height,
              first->getPositionY() + first->getContentSize().height);
    EXPECT_EQ(entry(game, "userDataFrame", "user_content_19")->getString(), "Use 19");
    // The frames hold separate lists, so a terms key must not turn up in the user data box.
    EXPECT_EQ(entry(game, "userDataFrame", "agree_content_0"), nullptr);
}

// An unreadable file is logged and leaves the labels in place with no text. Both boxes can still
// be ticked, and ticking both stores the consent, so the player is not held on this screen.
TEST(AgreeTexts, WithoutTheFileTheBoxesStillWork) {
    GameHarness game;
    game.reportLanguage(1);
    ASSERT_TRUE(game.launch());
    ASSERT_TRUE(game.runningIs<AgreeScene>());
    EXPECT_TRUE(game.logged("cannot be read"));
    ASSERT_NE(entry(game, "termsFrame", "agree_content_0"), nullptr);
    EXPECT_EQ(entry(game, "termsFrame", "agree_content_0")->getString(), "");
    ASSERT_TRUE(game.tap("AgreeScene/termsCheck"));
    ASSERT_TRUE(game.tap("AgreeScene/userDataCheck"));
    game.step();
    EXPECT_TRUE(game.settings().getBool("eDataKind_IsAgree", false));
}

}  // namespace
