/*
 * Builds a question on a layer and returns its panel. The veil is added first so that the panel,
 * added after it, is drawn above it; the text and the buttons are children of the panel and are
 * placed by its size.
 */
#include "menu/QuestionKit.h"

#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "game_popups/PopupKit.h"

namespace questionkit {

eng::Sprite* Build(eng::Node* layer, const Spec& spec, eng::MenuCallback onPress) {
    const eng::Size win = popupkit::WinSize();
    layer->addChild(popupkit::Veil(win, eng::Vec2(0.5f * win.width, 0.5f * win.height), 190, spec.wallName,
                                   spec.menuName));

    eng::Sprite* panel = popupkit::Picture("common/popup.webp", eng::Size(640, 560));
    panel->setName("bg");
    panel->setPosition(0.5f * win.width, spec.panelY);
    layer->addChild(panel);
    const eng::Size ps = panel->getContentSize();

    eng::Label* text = eng::Label::createWithSystemFont(spec.text, "Helvetica", 30);
    text->setName("text");
    text->setColor(eng::Color3B::WHITE);
    text->setHorizontalAlignment(spec.align);
    text->setPosition(0.5f * ps.width, 0.55f * ps.height);
    panel->addChild(text);

    eng::Menu* menu = eng::Menu::create();
    menu->setName("menu");
    // The buttons share onPress, so b.id is what lets the handler tell them apart.
    for (const ButtonSpec& b : spec.buttons) {
        eng::MenuItemSprite* item = popupkit::Button(b.file, b.id, b.name, eng::Size(180, 90), onPress);
        item->setPosition(b.fx * ps.width, b.fy * ps.height);
        menu->addChild(item);
    }
    panel->addChild(menu);
    return panel;
}

}  // namespace questionkit
