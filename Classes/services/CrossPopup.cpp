/*
 * Runs through the ads registered with CrossManager and puts the next showable one on this layer.
 * The cursor and the on/off switch live in CrossManager, not here, so a later popup carries on
 * where this one stopped. checkPopUpProcess is the hub: init calls it for the first ad, and both a
 * tap on the picture and a press on close call it again for the next. It advances the index before
 * it shows anything, which is why cross_ok looks one place back for the tapped ad. done_ is set
 * once the layer is on its way out and blocks further input.
 */
#include "services/CrossPopup.h"

#include <json/json.h>

#include <algorithm>
#include <string>

#include "core/GameTypes.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "game_popups/PopupKit.h"
#include "services/CrossManager.h"
#include "services/GdprBoard.h"
#include "services/PromoKit.h"

namespace {

constexpr int kOwnFlag = ePriorityScene_CrossPopup;
// The close button needs the higher z-order because it overlaps the corner of the picture.
constexpr int kAdZ = 10;
constexpr int kCloseZ = 15;
constexpr int kStoreNumber = 4;  // what the Java part takes for "from the cross-promotion"

// Yields for example {"params":[{"key":"cross_show","value":1,"package":"a.b"}]}, with one entry
// per event and a value of 1.
std::string analyticsJson(const char* key, const std::string& package) {
    Json::Value entry(Json::objectValue);
    entry["key"] = key;
    entry["value"] = 1;
    entry["package"] = package;
    Json::Value root(Json::objectValue);
    root["params"] = Json::Value(Json::arrayValue);
    root["params"].append(entry);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // JsonCpp marks StyledWriter as deprecated, so the warning is silenced for these two lines
    // alone.
    Json::StyledWriter writer;
    return writer.write(root);
#pragma GCC diagnostic pop
}

eng::Sprite* closePicture() {
    return popupkit::Picture(CrossPopup::kClosePicture, eng::Size(80, 80), eng::Color3B(200, 200, 200));
}

// Keeps a button of `size` (scaled) whole on the visible area, so that it can
// always be pressed.
eng::Vec2 onScreen(eng::Vec2 centre, const eng::Size& size, const eng::Size& vs) {
    // The min keeps the lower bound from passing the upper one, which std::clamp does not allow. A
    // button 800 wide on a view 720 wide gives 360 and 360 and is centred; without the min the
    // bounds would be 400 and 320. A button 80 wide is held between 40 and 680.
    const float hw = std::min(size.width / 2, vs.width / 2);
    const float hh = std::min(size.height / 2, vs.height / 2);
    centre.x = std::clamp(centre.x, hw, vs.width - hw);
    centre.y = std::clamp(centre.y, hh, vs.height - hh);
    return centre;
}

}  // namespace

bool CrossPopup::init() {
    if (!eng::Layer::init()) return false;
    popupkit::ListenBackKey(this, [this] { onBackKey(); });

    // Darkens the scene beneath at opacity 204 of 255, and its entry without action takes the
    // touches that miss the ad.
    eng::Menu* shade = gdprboard::Shield(eng::Color3B(0, 0, 0), 204, "shade");
    addChild(shade, 0);
    // The back-key flag is taken only after an ad is up, so a popup that fails here leaves no flag
    // held.
    if (!checkPopUpProcess()) return false;
    popupkit::TakeBackKey(kOwnFlag);
    return true;
}

bool CrossPopup::checkPopUpProcess() {
    CrossManager* cross = CrossManager::getInstance();
    // Each pass either returns or changes the state: it switches the promotion off, which ends the
    // loop at the next check, or moves the index on by one.
    for (;;) {
        if (!cross->getCrossOn()) {
            cross->setCrossCDNEnable(false);
            return false;
        }
        const int count = cross->getCrossCnt();
        const int index = cross->getCrossIndex();
        // Valid numbers run from 0 to count - 1; with three ads, index 3 means that all have been
        // used.
        if (index < 0 || index >= count) {
            // Nothing left to show (or a damaged index): the list is used up.
            eng::log("CrossPopup: ad %d of %d, list used up", index, count);
            cross->setCrossOn(false);
            continue;
        }
        const std::string address = cross->getCrossUrl(index);
        if (address == "empty") {
            // Every registered ad below the count has its address (ending in
            // its extension), so a number without one means a damaged count:
            // the list ends here instead of being walked up to that count.
            eng::log("CrossPopup: no ad under number %d of %d, list ends", index, count);
            cross->setCrossOn(false);
            continue;
        }
        const std::string package = cross->getCrossPackage(index);
        const std::string path = promokit::CachePath(address);
        // A picture is null both when the file is not in the cache and when it cannot be loaded.
        // Nothing is downloaded here, so such an ad is simply passed over.
        eng::Sprite* picture = promokit::IsCached(path) ? eng::Sprite::create(path) : nullptr;
        // The index moves on before the picture is tested, or an ad without one would be tried for
        // ever. With three ads, number 2 sets the index to 3 and switches the promotion off while
        // it is still shown; the next call then returns false at once.
        cross->setCrossIndex(index + 1);
        if (index + 1 >= count) cross->setCrossOn(false);
        if (!picture) continue;

        const eng::Size vs = eng::Engine::instance().getVisibleSize();
        const eng::Size ad = picture->getContentSize();
        eng::Sprite* close = closePicture();
        const eng::Size cs = close->getContentSize();
        const std::string suffix = std::to_string(index);

        // The two layouts differ in more than looks: the push one keeps the picture at its own
        // size and tells its items apart by tag, the other scales to the view and uses user data.
        // Each needs its own callback for that reason.
        if (cross->isPushCross) {
            auto handler = [this](eng::MenuItem* sender) { callback_btn_two(sender); };
            eng::MenuItemSprite* adButton = eng::MenuItemSprite::create(picture, handler);
            adButton->setTag(kAd);
            adButton->setName("ad");
            adButton->setPosition(vs.width / 2, vs.height / 2);
            eng::Menu* adMenu = eng::Menu::create({adButton});
            adMenu->setPosition(0, 0);
            addChild(adMenu, kAdZ, "ad" + suffix);

            eng::MenuItemSprite* closeButton = eng::MenuItemSprite::create(close, handler);
            closeButton->setTag(kClose);
            closeButton->setName("close");
            // Puts the button's top right corner on that of the ad. On a 720 x 1280 view with a
            // 600 x 800 ad and an 80 x 80 button the centre is (620, 1000), so its right edge is
            // at 660, as is the ad's.
            closeButton->setPosition(onScreen(
                eng::Vec2((vs.width + ad.width - cs.width) / 2, (vs.height + ad.height - cs.height) / 2), cs, vs));
            eng::Menu* closeMenu = eng::Menu::create({closeButton});
            closeMenu->setPosition(0, 0);
            addChild(closeMenu, kCloseZ, "close" + suffix);
        } else {
            auto handler = [this](eng::MenuItem* sender) { callback_btn(sender); };
            // The smaller ratio keeps the whole picture in view. A 600 x 800 ad on 720 x 1280
            // gives 1.2 and 1.6, so it is drawn at 1.2 as 720 x 960.
            const float k = std::min(vs.width / ad.width, vs.height / ad.height);
            eng::MenuItemSprite* adEntry = eng::MenuItemSprite::create(picture, handler);
            adEntry->setUserData(kAd);
            adEntry->setName("ad");
            adEntry->setScale(k);
            eng::Menu* adMenu = eng::Menu::create({adEntry});
            adMenu->setPosition(vs.width / 2, vs.height / 2);
            addChild(adMenu, kAdZ, "ad" + suffix);

            eng::MenuItemSprite* closeEntry = eng::MenuItemSprite::create(close, handler);
            closeEntry->setUserData(kClose);
            closeEntry->setName("close");
            closeEntry->setScale(k);
            eng::Menu* closeMenu = eng::Menu::create({closeEntry});
            // Here the menu carries the position, and the clamp gets the scaled button size. With
            // the 600 x 800 ad, an 80 x 80 button and k = 1.2, x comes to 839.2 and is pulled back
            // to 672, while y stays at 1181.6.
            closeMenu->setPosition(onScreen(eng::Vec2(ad.width + 0.46f * (ad.width - cs.width),
                                                      ad.height + 0.53f * (ad.height - cs.height)),
                                            eng::Size(cs.width * k, cs.height * k), vs));
            addChild(closeMenu, kCloseZ, "close" + suffix);
        }
        sendEvent(false, package);
        return true;
    }
}

void CrossPopup::callback_btn_two(eng::MenuItem* sender) {
    if (!sender || done_) return;
    popupkit::Click();
    if (sender->getTag() == kAd) {
        popupkit::ReleaseBackKey(kOwnFlag);
        cross_ok();
    } else if (sender->getTag() == kClose) {
        onClose();
    }
}

void CrossPopup::callback_btn(eng::MenuItem* sender) {
    if (!sender || done_) return;
    popupkit::Click();
    if (sender->getUserData() == kAd) {
        popupkit::ReleaseBackKey(kOwnFlag);
        cross_ok();
    } else if (sender->getUserData() == kClose) {
        onClose();
    }
}

// Only when no further ad can be shown does closing take the layer away; otherwise the same popup
// lives on with the next ad.
void CrossPopup::onClose() {
    // Holds the layer until the method returns, since removeFromParent may drop the last other
    // reference while this code is still running.
    eng::RefPtr<eng::Node> keep(this);
    if (checkPopUpProcess()) return;
    done_ = true;
    popupkit::ReleaseBackKey(kOwnFlag);
    removeFromParent();
}

void CrossPopup::cross_ok() {
    eng::RefPtr<eng::Node> keep(this);
    CrossManager* cross = CrossManager::getInstance();
    // Must be read before checkPopUpProcess runs again, as that moves the index. With ad 0 on
    // screen the index is already 1, so the tapped ad is 1 - 1 = 0.
    const std::string package = cross->getCrossPackage(cross->getCrossIndex() - 1);
    CrossManager::cross_goMarketApp(kStoreNumber, package);
    sendEvent(true, package);
    if (checkPopUpProcess()) return;
    done_ = true;
    removeFromParent();
}

// The event name joins the action and the layout, so a tap in the push layout is
// "click_push_cross" with the key "cross_click".
void CrossPopup::sendEvent(bool click, const std::string& package) {
    const bool push = CrossManager::getInstance()->isPushCross;
    const char* name = click ? (push ? "click_push_cross" : "click_noti_cross")
                             : (push ? "show_push_cross" : "show_noti_cross");
    CrossManager::cross_sendAnalytics(name, analyticsJson(click ? "cross_click" : "cross_show", package));
}

// Unlike close, the back key ends the popup without trying the next ad. Ads not yet shown stay
// registered, because neither the index nor the switch is touched here.
void CrossPopup::onBackKey() {
    if (done_) return;
    if (!popupkit::ClaimBackKey(kOwnFlag)) return;
    eng::RefPtr<eng::Node> keep(this);
    done_ = true;
    removeFromParent();
}
