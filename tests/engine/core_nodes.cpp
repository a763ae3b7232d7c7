/*
 * Checks the scene tree from the outside: child order, clean-up, placement, pictures, labels,
 * scrolling and the transforms handed to the renderer. Tests build a few nodes, often under the
 * fixture's running scene, change them, let the host run frames where timing or drawing matters,
 * and compare the result with values worked out by hand. Tests that need files create an Assets
 * first, since it empties the texture cache and redirects the search paths. The last test differs:
 * it compares the engine's frame with a second walk over the same tree instead of with fixed
 * numbers.
 */
#include "core_fixture.h"

#include <filesystem>
#include <functional>
#include <memory>

#include "engine/Actions.h"
#include "engine/DigitLabel.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/ProgressTimer.h"
#include "engine/Renderer.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"

using namespace eng;
using core_test::Assets;
using core_test::CoreTest;

class CoreNodes : public CoreTest {};

// Children sort by z, and equal z keeps the order of arrival. The shared name "x" and tag 5 are
// deliberate: a lookup takes the first match in the sorted order, so b (z 0) wins over a (z 1),
// although a was added first.
TEST_F(CoreNodes, ChildrenAreOrderedByZThenArrivalAndLookupTakesTheFirst) {
    Node* p = Node::create();
    scene->addChild(p);
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    p->addChild(a, 1, "x");
    p->addChild(b, 0, "x");
    p->addChild(c, -1, 5);
    p->addChild(d, 1, 5);
    EXPECT_EQ(p->getChildren(), (std::vector<Node*>{c, b, a, d}));
    EXPECT_EQ(p->getChildByName("x"), b);   // first in child order
    EXPECT_EQ(p->getChildByTag(5), c);
    EXPECT_EQ(p->getChildByName("none"), nullptr);
    EXPECT_EQ(a->getTag(), kTagInvalid);
    EXPECT_EQ(a->getUserData(), 0);
    b->setLocalZOrder(1);                   // re-filed as the newest of z 1
    EXPECT_EQ(p->getChildren(), (std::vector<Node*>{c, a, d, b}));

    // Draw order: z < 0 before the parent, then the parent, then the rest.
    struct Order : NullRenderer {
        // Never cleared, so the exact comparison at the end holds only if a single frame is drawn
        // after this renderer is installed.
        std::vector<const Node*> seen;
        void visitNode(const Node& n, const Affine&) override { seen.push_back(&n); }
    };
    auto rec = std::make_unique<Order>();
    // Taken before the move, because the engine owns the recorder afterwards. The pointer is good
    // only while that renderer stays installed.
    Order* order = rec.get();
    engine().setRenderer(std::move(rec));
    d->setVisible(false);
    host.step(1);
    // c comes before its parent p because its z is below 0; d is missing because it is hidden.
    EXPECT_EQ(order->seen, (std::vector<const Node*>{scene, c, p, a, b}));
}

// The timer, the action and the key listener sit on a child of the removed node, so the test fails
// if clean-up stops at the node itself instead of walking down the subtree.
TEST_F(CoreNodes, RemovalWithCleanupStopsTheSubtreesActionsTimersAndListeners) {
    // This reference keeps the popup, and inner through it, alive after the scene lets go; without
    // it the node could not be added a second time.
    RefPtr<Node> popup = Node::create();
    Node* inner = Node::create();
    popup->addChild(inner);
    scene->addChild(popup.get());
    int fired = 0;
    inner->schedule("t", [&](float) { ++fired; }, 0.1f);
    inner->runAction(MoveBy::create(1, Vec2(10, 0)));
    auto* keys = KeyListener::create();
    keys->onKeyReleased = [&](KeyCode) { ++fired; };
    inner->addKeyListener(keys);
    popup->removeFromParentAndCleanup(true);
    EXPECT_FALSE(inner->isRunning());
    scene->addChild(popup.get());  // kept alive and back: nothing of the old life comes back
    // Long enough for ten ticks of the 0.1 s timer and for the whole one-second move, so a
    // survivor of either would show.
    host.advance(1.0);
    host.back();
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(inner->getPosition(), Vec2());
    EXPECT_EQ(engine().input().keyListenerCount(), 0u);
}

// A displayed value is the node's own value times the parent's displayed one over 255, but only if
// the parent has that cascade switched on. Opacity and colour have separate switches.
TEST_F(CoreNodes, OpacityAndColourCascadeOnlyWhereTheParentAsks) {
    Sprite* card = Sprite::createBlank(Size(10, 10));
    card->setOpacity(0);
    Sprite* cell = Sprite::createBlank(Size(5, 5));
    card->addChild(cell);
    scene->addChild(card);
    EXPECT_EQ(cell->getDisplayedOpacity(), 255);  // a sprite at 0 still shows its children
    card->setCascadeOpacityEnabled(true);
    EXPECT_EQ(cell->getDisplayedOpacity(), 0);
    card->setOpacity(128);
    cell->setOpacity(128);
    // 128 * 128 / 255 is 64.25, cut to 64.
    EXPECT_EQ(cell->getDisplayedOpacity(), 64);
    card->setColor(Color3B(0, 128, 255));
    EXPECT_EQ(cell->getDisplayedColor(), Color3B::WHITE);
    card->setCascadeColorEnabled(true);
    // The cell's own colour is white, so multiplying channel by channel leaves the card's colour
    // unchanged.
    EXPECT_EQ(cell->getDisplayedColor(), Color3B(0, 128, 255));
}

// World coordinates have y pointing up, and position names where the anchor point lands. The
// expected boxes follow from that: at first the centre is at (360, 640), so the 100 x 50 box
// starts at (360 - 50, 640 - 25) = (310, 615).
TEST_F(CoreNodes, PlacementFollowsAnchorScaleAndRotation) {
    Sprite* s = Sprite::createBlank(Size(100, 50));
    s->setPosition(360, 640);
    scene->addChild(s);
    EXPECT_EQ(s->getBoundingBox(), Rect(310, 615, 100, 50));  // centred by default
    s->setAnchorPoint(Vec2(0, 0.5f));
    EXPECT_EQ(s->getBoundingBox(), Rect(360, 615, 100, 50));
    s->setScale(2);
    // Scaling works about the anchor, now the middle of the left edge: x stays at 360, while the
    // height of 100 spreads 50 to either side of 640, giving y = 590.
    EXPECT_EQ(s->getBoundingBox(), Rect(360, 590, 200, 100));
    Node* child = Node::create();
    child->setPosition(100, 50);  // the sprite's top-right corner
    s->addChild(child);
    // The child sits at (100, 50) in the sprite's own unscaled units. Doubled and added to the
    // box's corner (360, 590), that gives (560, 690). The next check goes the same way backwards.
    EXPECT_TRUE(child->convertToWorldSpace(Vec2()).fuzzyEquals(Vec2(560, 690)));
    EXPECT_TRUE(s->convertToNodeSpace(Vec2(560, 690)).fuzzyEquals(Vec2(100, 50)));
    s->setScale(1);
    s->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    s->setRotation(90);  // clockwise: the right edge points down
    // From the middle, the child is at (50, 25). A clockwise quarter turn maps (x, y) to (y, -x),
    // so it becomes (25, -50), and adding (360, 640) gives (385, 590). The tolerance absorbs
    // rounding in the sine and cosine.
    EXPECT_TRUE(child->convertToWorldSpace(Vec2()).fuzzyEquals(Vec2(385, 590), 1e-3f));
    s->setRotation(450);
    EXPECT_EQ(s->getRotation(), 450.0f);  // kept as given
    s->setRotation(0);
    s->setRotationY(90);                   // edge-on: nothing to hit
    EXPECT_NEAR(s->getBoundingBox().size.width, 0, 1e-3);
}

// Covers PNG and the three WebP layouts, each of which stores its size differently. The sides
// differ within every picture, so swapped width and height would be noticed.
TEST_F(CoreNodes, SpritesSniffTheFormatFromTheContentAndReadTheSizeFromTheHeader) {
    Assets assets;
    assets.png("a/png.png", 64, 32);
    assets.write("a/lossy.webp", core_test::webpLossy(300, 200));
    assets.write("a/lossless.webp", core_test::webpLossless(17, 9));
    assets.write("a/extended.webp", core_test::webpExtended(720, 1280));
    assets.png("a/really_png.webp", 5, 6);  // the extension lies
    struct Case { const char* file; float w, h; ImageFormat f; };
    for (Case c : {Case{"a/png.png", 64, 32, ImageFormat::Png}, Case{"a/lossy.webp", 300, 200, ImageFormat::WebP},
                   Case{"a/lossless.webp", 17, 9, ImageFormat::WebP}, Case{"a/extended.webp", 720, 1280, ImageFormat::WebP},
                   Case{"a/really_png.webp", 5, 6, ImageFormat::Png}}) {
        SCOPED_TRACE(c.file);
        Sprite* s = Sprite::create(c.file);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getContentSize(), Size(c.w, c.h));
        EXPECT_EQ(s->getTexture()->getFormat(), c.f);
        // The sprite reports the name it was asked for, not the full path where the file was
        // found.
        EXPECT_EQ(s->getTextureFile(), c.file);
    }
    // Absolute paths work as they are.
    EXPECT_NE(Sprite::create(assets.dir() + "a/png.png"), nullptr);
}

// A failed load must leave no trace in the cache. Otherwise a file that arrives later, as
// "later.webp" does here, would keep failing under its name.
TEST_F(CoreNodes, MissingOrUndecodablePicturesGiveNullAndAreNotCached) {
    Assets assets;
    LogCapture logs;
    EXPECT_EQ(Sprite::create("later.webp"), nullptr);
    EXPECT_TRUE(logs.contains("texture: cannot load later.webp"));
    // Starts like a WebP file but carries WAVE as its form type, so checking the first four bytes
    // alone is not enough.
    assets.write("junk.webp", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'});
    assets.write("empty.png", {});
    EXPECT_EQ(Sprite::create("junk.webp"), nullptr);
    EXPECT_EQ(Sprite::create("empty.png"), nullptr);
    // Zero is only a fair expectation because Assets emptied the cache at the start of the test.
    EXPECT_EQ(TextureCache::instance().size(), 0u);
    assets.webp("later.webp", 8, 8);  // appears afterwards: loads now
    Sprite* s = Sprite::create("later.webp");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(TextureCache::instance().isCached("later.webp"));

    // A failed change of image keeps the old one.
    EXPECT_FALSE(s->setTexture("gone.webp"));
    EXPECT_EQ(s->getTextureFile(), "later.webp");
}

// A kept picture is tied to where its name leads, not to the name alone. The same name has a 10 x
// 10 file in one directory and a 20 x 20 file in the other, so the size tells which file was used.
TEST_F(CoreNodes, APictureAskedAgainAfterTheSearchPathsChangedComesFromWhereTheyNowPoint) {
    Assets first, second;   // the second is the only search path now
    first.png("card/bg.png", 10, 10);
    second.png("card/bg.png", 20, 20);
    Files::instance().setSearchPaths({first.dir()});
    ASSERT_NE(Sprite::create("card/bg.png"), nullptr);
    EXPECT_EQ(Sprite::create("card/bg.png")->getContentSize(), Size(10, 10));   // asked again: the kept one

    Files::instance().addSearchPath(second.dir(), true);   // a downloaded set in front
    EXPECT_EQ(Sprite::create("card/bg.png")->getContentSize(), Size(20, 20));
    Files::instance().setSearchPaths({first.dir()});
    EXPECT_EQ(Sprite::create("card/bg.png")->getContentSize(), Size(10, 10));

    // A picture only in the writable directory stops loading once it moves.
    const std::string writable = Files::instance().writablePath();
    // The writable directory is searched as well as the search paths: only_here.png exists in
    // second alone, which is not among the search paths at this point, and still loads.
    Files::instance().setWritablePath(second.dir());
    ASSERT_NE(Sprite::create("card/bg.png"), nullptr);
    second.png("only_here.png", 3, 3);
    ASSERT_NE(Sprite::create("only_here.png"), nullptr);
    // Puts the engine-wide setting back, and also sets up the last check: no searched directory
    // holds the file any more, so the copy loaded a moment ago must not be handed out.
    Files::instance().setWritablePath(writable);
    EXPECT_EQ(Sprite::create("only_here.png"), nullptr);
}

// The limit applies to each side separately and includes 4096 itself. Only headers are written, so
// even the huge sizes cost a few dozen bytes on disk.
TEST_F(CoreNodes, PicturesOfMoreThan4096PixelsASideAreRefused) {
    Assets assets;
    struct Case { const char* file; std::vector<std::uint8_t> bytes; bool loads; };
    const Case cases[] = {
        {"png_edge.png", core_test::pngHeader(4096, 4096), true},
        {"png_wide.png", core_test::pngHeader(4097, 16), false},
        {"png_tall.png", core_test::pngHeader(16, 65535), false},
        {"lossy_edge.webp", core_test::webpLossy(4096, 300), true},
        {"lossy_wide.webp", core_test::webpLossy(16383, 300), false},
        {"lossless_tall.webp", core_test::webpLossless(20, 4097), false},
        {"extended_huge.webp", core_test::webpExtended(60000, 60000), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        LogCapture logs;
        assets.write(c.file, c.bytes);
        EXPECT_EQ(Sprite::create(c.file) != nullptr, c.loads);
        // A refused picture must also be reported, and an accepted one must not be.
        EXPECT_EQ(logs.contains(std::string("texture: cannot load ") + c.file), !c.loads);
    }
}

// The content size follows the texture rectangle, whether that is given at creation or set later.
// Setting a texture by name resets the rectangle to the whole picture, even if the name is
// unchanged.
TEST_F(CoreNodes, TextureRectangleSetsTheContentSizeAndBlankSpritesTakeASize) {
    Assets assets;
    assets.webp("strip.webp", 100, 500);
    Sprite* s = Sprite::create("strip.webp", Rect(0, 100, 100, 100));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(100, 100));
    s->setTextureRect(Rect(0, 400, 100, 50));
    EXPECT_EQ(s->getContentSize(), Size(100, 50));
    EXPECT_TRUE(s->setTexture("strip.webp"));
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 100, 500));

    Sprite* blank = Sprite::createBlank(Size(720, 1280), Color3B::BLACK);
    EXPECT_EQ(blank->getContentSize(), Size(720, 1280));
    EXPECT_EQ(blank->getColor(), Color3B::BLACK);
    EXPECT_EQ(blank->getTextureFile(), "");
}

// Text is measured by a fixed rule, without real font metrics: a Latin character or space is half
// the font size wide, a Hangul syllable the full size, and a line is 1.25 times the size high.
// "Hello" at 20 is thus 5 * 10 = 50 wide and 25 high.
TEST_F(CoreNodes, LabelsMeasureDeterministicallyAndWrap) {
    Label* l = Label::createWithSystemFont("Hello", "Helvetica", 20);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getContentSize(), Size(50, 25));
    EXPECT_TRUE(l->isSystemFont());
    l->setString("\xED\x95\x9C\xEA\xB8\x80 ok");  // two Hangul syllables count full width
    EXPECT_FLOAT_EQ(l->getContentSize().width, 20 + 20 + 10 + 10 + 10);
    l->setFontSize(40);
    EXPECT_EQ(l->getFontSize(), 40);
    EXPECT_FLOAT_EQ(l->getContentSize().height, 50);

    Label* w = Label::createWithTTF("one two three\nfour", "fonts/arial.ttf", 10, Size(30, 0));
    ASSERT_NE(w, nullptr);
    // At size 10 a character is 5 wide, so six fit into 30. "one two" needs 35 and breaks at the
    // space, while the newline always starts a new line.
    EXPECT_EQ(w->getLines(), (std::vector<std::string>{"one", "two", "three", "four"}));
    // The width is the one asked for, not that of the longest line ("three", 25); the height is 4
    // * 12.5.
    EXPECT_EQ(w->getContentSize(), Size(30, 50));
    w->setDimensions(0, 0);
    w->setMaxLineWidth(0);
    EXPECT_EQ(w->getLineCount(), 2u);
    // Without a limit only the newline breaks the text, and "one two three" has 13 characters of 5
    // each.
    EXPECT_FLOAT_EQ(w->getContentSize().width, 65);
    w->setString("");
    // An empty text still takes up the height of one line.
    EXPECT_EQ(w->getContentSize(), Size(0, 12.5f));
    w->setString("abcdefghij");
    w->setMaxLineWidth(20);  // a word longer than the width breaks between characters
    EXPECT_EQ(w->getLines(), (std::vector<std::string>{"abcd", "efgh", "ij"}));
}

TEST_F(CoreNodes, AFontFileFoundOnceIsNotLookedForAgainUntilTheSearchPathsChange) {
    Assets assets;
    LogCapture logs;
    const std::string font = "fonts/found-once.ttf";
    assets.write(font, {'t', 't', 'f'});
    ASSERT_NE(Label::createWithTTF("a", font, 10), nullptr);
    // With the file gone, a new search would fail and be logged, so the silence below shows that
    // the earlier find is reused.
    std::filesystem::remove(assets.dir() + font);
    ASSERT_NE(Label::createWithTTF("b", font, 10), nullptr);   // kept as found
    EXPECT_FALSE(logs.contains("label: font not found"));

    // The list is the same as before; setting it is enough to make the engine forget which fonts
    // it found.
    Files::instance().setSearchPaths({assets.dir()});           // looked for again: gone
    // A missing font does not stop the label from being made; it only leaves a line in the log.
    ASSERT_NE(Label::createWithTTF("c", font, 10), nullptr);
    ASSERT_NE(Label::createWithTTF("d", font, 10), nullptr);
    // Two labels asked for the missing font but one line is logged, so the failure is remembered
    // too. Comparing the whole log also rules out other messages.
    EXPECT_EQ(logs.lines(), (std::vector<std::string>{"label: font not found " + font}));   // once
}

TEST_F(CoreNodes, DigitLabelsUseTheGlyphPicture) {
    Assets assets;
    // Ten glyphs side by side, one for each digit, 29 x 38 each.
    assets.webp("ingame/num_end.webp", 29 * 10, 38);
    DigitLabel* d = DigitLabel::create("12", "ingame/num_end.webp", 29, 38);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getContentSize(), Size(58, 38));
    EXPECT_EQ(d->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
    d->setString("1,000");
    EXPECT_EQ(d->getString(), "1,000");
    // Every character takes one slot of 29, the comma included, which makes 145.
    EXPECT_EQ(d->getContentSize().width, 5 * 29);
    EXPECT_EQ(d->glyphIndex('9'), 9);
    EXPECT_EQ(d->glyphIndex(','), -1);  // keeps its slot, draws nothing
    EXPECT_EQ(DigitLabel::create("1", "ingame/missing.webp", 29, 38), nullptr);
    // A glyph width of 0 is refused even though the picture exists.
    EXPECT_EQ(DigitLabel::create("1", "ingame/num_end.webp", 0, 38), nullptr);
}

// The percentage is held within 0..100. For bars, the change rate says how strongly each axis
// follows it, and an axis with rate 0 is shown in full; the midpoint is the place the bar grows
// from.
TEST_F(CoreNodes, ProgressTimerClampsAndRevealsBarsFromTheMidpoint) {
    ProgressTimer* p = ProgressTimer::create(Sprite::createBlank(Size(200, 40)));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getType(), ProgressType::Radial);
    EXPECT_EQ(p->getPercentage(), 0);
    p->setPercentage(150);
    EXPECT_EQ(p->getPercentage(), 100);
    p->setPercentage(-3);
    EXPECT_EQ(p->getPercentage(), 0);
    p->setType(ProgressType::Bar);
    p->setMidpoint(Vec2(0, 0.5f));
    p->setBarChangeRate(Vec2(1, 0));
    p->setPercentage(25);
    // A quarter of 200 is 50, starting at the left edge; the height does not change.
    EXPECT_EQ(p->barVisibleRect(), Rect(0, 0, 50, 40));
    p->setMidpoint(Vec2(0, 0));
    p->setBarChangeRate(Vec2(1, 1));
    p->setPercentage(50);
    // Now both axes follow the percentage: half of 200 by half of 40, growing from the lower-left
    // corner.
    EXPECT_EQ(p->barVisibleRect(), Rect(0, 0, 100, 20));
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
}

// Paths lead from the running scene down by node name. A leading slash makes no difference, and
// the empty path is the scene itself.
TEST_F(CoreNodes, HostFindsNodesByPathAndDumpsTheTree) {
    Node* bg = Sprite::createBlank(Size(720, 1280));
    scene->addChild(bg, 0, "bg");
    Label* title = Label::createWithSystemFont("Hi", "Helvetica", 20);
    title->setUserData(7);
    bg->addChild(title, 0, "title");
    EXPECT_EQ(host.find("bg/title"), title);
    EXPECT_EQ(host.find("/bg/title"), title);
    EXPECT_EQ(host.find(""), scene);
    EXPECT_EQ(host.find("bg/nothing"), nullptr);
    std::string dump = host.dump();
    // Each level below the scene is indented by two spaces. The end of the line depends on the
    // type: a sprite shows its texture file, a label its text.
    EXPECT_NE(dump.find("  name=\"bg\" tag=-1 ud=0 vis=1 op=255 col=255,255,255 pos=0,0 tex=\"\""), std::string::npos);
    EXPECT_NE(dump.find("    name=\"title\" tag=-1 ud=7 vis=1 op=255 col=255,255,255 pos=0,0 text=\"Hi\""),
              std::string::npos);
}

// The container's y runs from 514 - 2000 = -1486, where the top of the content is shown, to 0,
// where the bottom is. Scroll percent 0 and 1 stand for these two ends.
TEST_F(CoreNodes, ScrollViewMovesItsContainerWithinRange) {
    ScrollView* v = ScrollView::create(Size(694, 514));
    v->setPosition(13, 13);
    scene->addChild(v);
    v->setInnerContainerSize(Size(694, 2000));
    Node* text = Node::create();
    // Children given to the view land in its inner container, which is why they move with it.
    v->addChild(text, 0, "text");
    EXPECT_EQ(text->getParent(), v->getInnerContainer());
    EXPECT_EQ(v->getInnerContainer()->getPositionY(), 514 - 2000);  // top shown
    host.touchDown(Vec2(300, 100));
    host.touchMove(Vec2(300, 400));  // drag up by 300
    host.touchUp(Vec2(300, 400));
    EXPECT_EQ(v->getInnerContainer()->getPositionY(), 514 - 2000 + 300);
    // Far beyond the range on purpose: the container stops at 0.
    v->scrollBy(100000);
    EXPECT_EQ(v->getInnerContainer()->getPositionY(), 0);
    EXPECT_FLOAT_EQ(v->getScrollPercent(), 1);
    v->jumpToTop();
    EXPECT_FLOAT_EQ(v->getScrollPercent(), 0);
}

// When the timer fires, the scene holds the only reference to the node, and close drops it while
// the node's own method is still running. The engine has to put off freeing the memory, or the
// write after the removal would touch a dead object.
TEST_F(CoreNodes, ANodeRemovedByItsOwnTimerStaysValidUntilTheFrameEnds) {
    struct Popup : Node {
        int* after = nullptr;
        int value = 41;
        void close(float) {
            removeFromParentAndCleanup(true);
            *after = ++value;  // still this node's memory
        }
    };
    int after = 0;
    auto* p = new Popup();
    p->autorelease();
    p->after = &after;
    scene->addChild(p);
    host.step(1);  // the creation reference is gone: the parent holds the only one
    // With a delay of 0 the callback runs in the next frame, not inside this call.
    p->scheduleOnce("close", [p](float dt) { p->close(dt); }, 0);
    host.step(1);
    EXPECT_EQ(after, 42);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

namespace {
// Keeps what the draw walk handed over, node by node, in walk order.
struct RecordingRenderer : Renderer {
    std::vector<std::pair<const Node*, Affine>> seen;
    // Limits the record to the latest frame. A recorder passed straight to visit never gets this
    // call and must be new for each walk.
    void beginFrame() override { seen.clear(); }
    void visitNode(const Node& n, const Affine& world) override { seen.emplace_back(&n, world); }
};

// Compares without tolerance, so a kept transform has to come from the same arithmetic as a fresh
// one. A NaN equals nothing, not even itself, and so always fails.
bool sameBits(const Affine& x, const Affine& y) {
    return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}
}  // namespace

// The engine may reuse a node's world transform from frame to frame, so every kind of change to
// the node or to an ancestor has to reach the next frame. After each change the drawn frame is
// compared, node by node, with a walk that starts from nothing.
TEST_F(CoreNodes, KeptTransformsFollowEveryChangeOfTheNodeOrAnAncestor) {
    auto* kept = new RecordingRenderer();
    engine().setRenderer(std::unique_ptr<Renderer>(kept));
    // A card, its cell (drawn below the card: z < 0) and the cell's mark; an
    // other card to move the cell to.
    Node* card = Node::create();
    // The size must not be zero, or changing the anchor would move nothing and that case would
    // prove nothing.
    card->setContentSize(Size(300, 300));
    card->setPosition(200, 400);
    scene->addChild(card);
    Node* other = Node::create();
    other->setPosition(500, 100);
    // Turned, so that moving the cell here changes its direction as well as its place.
    other->setRotation(30);
    scene->addChild(other);
    Sprite* cell = Sprite::createBlank(Size(60, 60));
    cell->setPosition(150, 150);
    card->addChild(cell, -1);
    Label* mark = Label::createWithSystemFont("7", "", 20);
    mark->setPosition(30, 30);
    cell->addChild(mark);

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The cases build on each other: each starts from the tree the previous one left. Resizing the
    // card moves its content only because the case before it put the anchor in the middle, and
    // showing the cell again tests something only because the card moved while it was hidden. Put
    // new cases where the state suits them, and never leave the cell's parent edge-on or at scale
    // 0, since the check with convertToNodeSpace needs a transform that can be inverted.
    const std::vector<Case> cases = {
        {"nothing", [] {}},
        {"card moved", [&] { card->setPosition(210, 380); }},
        {"card moved along x", [&] { card->setPositionX(90); }},
        {"card moved along y", [&] { card->setPositionY(700); }},
        {"card scaled", [&] { card->setScale(1.5f); }},
        {"card scaled unevenly", [&] { card->setScale(0.75f, 1.25f); }},
        {"card scaled along x", [&] { card->setScaleX(0.3f); }},
        {"card scaled along y", [&] { card->setScaleY(2.2f); }},
        {"card rotated", [&] { card->setRotation(33.3f); }},
        {"card flipped", [&] { card->setRotationY(120); }},
        {"card anchored at its middle", [&] { card->setAnchorPoint(Vec2::ANCHOR_MIDDLE); }},
        {"card resized", [&] { card->setContentSize(Size(200, 410)); }},
        {"cell rotated", [&] { cell->setRotation(-71); }},
        {"cell anchored", [&] { cell->setAnchorPoint(Vec2(0.2f, 0.9f)); }},
        {"mark's text grew", [&] { mark->setString("77777"); }},
        {"cell hidden", [&] { cell->setVisible(false); }},
        {"card moved while the cell is hidden", [&] { card->setPosition(20, 30); }},
        {"cell shown again", [&] { cell->setVisible(true); }},
        {"cell moved to the other card", [&] {
             // Between the removal and the new addChild no parent holds the cell, so this
             // reference keeps it alive.
             RefPtr<Node> keep(cell);
             cell->removeFromParentAndCleanup(false);
             other->addChild(cell);
         }},
        {"old card moved", [&] { card->setPosition(0, 0); }},
        {"cards swapped in depth", [&] { card->setLocalZOrder(2); }},
        {"a second mark, above the cell's picture", [&] {
             Node* second = Node::create();
             second->setPosition(-4, 8);
             cell->addChild(second, 1);
         }},
        {"the first mark moved below the cell's picture", [&] { mark->removeFromParentAndCleanup(false); cell->addChild(mark, -3); }},
        {"other card rotated", [&] { other->setRotation(-12); }},
        {"cell taken out of the scene and moved", [&] {
             RefPtr<Node> keep(cell);
             cell->removeFromParentAndCleanup(false);
             // Moved while it has no parent, so the change must still count once the cell is back
             // under the same card.
             cell->setPosition(5, 5);
             other->addChild(cell);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        host.step(1);
        // The oracle: the same walk composing every transform afresh.
        RecordingRenderer fresh;
        // Starts at the identity and passes its own recorder, leaving the engine's record of the
        // frame untouched.
        scene->visit(fresh, Affine::IDENTITY);
        // Must stop the test on failure, because the loop uses one index for both lists.
        ASSERT_EQ(kept->seen.size(), fresh.seen.size());
        for (std::size_t i = 0; i < fresh.seen.size(); ++i) {
            // The order of drawing has to match too, not just the transforms; this is what the
            // changes of depth test.
            EXPECT_EQ(kept->seen[i].first, fresh.seen[i].first);
            EXPECT_TRUE(sameBits(kept->seen[i].second, fresh.seen[i].second)) << "node " << i;
        }
        // Questions asked between frames see the same placement.
        const Affine cellWorld = cell->getParent()->nodeToParentTransform() * cell->nodeToParentTransform();
        const Vec2 corner = (cellWorld * mark->nodeToParentTransform()).apply(Vec2());
        // A tolerance is needed here, unlike above, since these products may be rounded
        // differently. The check also runs while the cell is hidden, when neither walk reports the
        // mark.
        EXPECT_TRUE(mark->convertToWorldSpace(Vec2()).fuzzyEquals(corner, 1e-3f));
        EXPECT_TRUE(mark->convertToNodeSpace(corner).fuzzyEquals(Vec2(), 1e-3f));
    }
}
