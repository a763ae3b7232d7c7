#pragma once
// The Korean terms-of-use agreement, the first scene when the device language
// is Korean and the terms were never agreed. Two check boxes (the terms and
// the use of personal data); once both are ticked the agreement is stored
// under the settings key "eDataKind_IsAgree" and the scene goes on to the
// GDPR consent scene (while the consent check runs or asks to show its board)
// or to the intro. The back key ends the application.
//
// The texts come from the property list "res/agree/agree_k.xml": entries
// "agree_content_0" to "agree_content_60" (the terms) and "user_content_0" to
// "user_content_19" (the use of personal data), one paragraph each, shown in
// that order in two scroll views.
#include <map>
#include <string>

#include "engine/Plist.h"

#include "engine/Scene.h"
#include "engine/Sprite.h"

namespace eng {
struct Touch;
}

class AgreeScene : public eng::Layer {
public:
    static constexpr const char* kTextFile = "res/agree/agree_k.xml";
    static constexpr int kTermsEntries = 61;
    static constexpr int kUserDataEntries = 20;

    enum Button_Type { Button_None = 1, Button_Terms = 2, Button_UserData = 3 };

    static eng::Scene* createScene();
    ENG_CREATE_FUNC(AgreeScene);

    bool init() override;
    void onEnter() override;
    void onExit() override;

    // Toggles the box of `type` and then checks whether both are ticked.
    void callback_btn(Button_Type type);
    void checkAgree();
    void setTouchObjectOpacity(eng::Node* node, int opacity);

    bool termsAgreed = false;
    bool userDataAgreed = false;

private:
    bool onTouchBegan(const eng::Touch& touch);
    void onTouchMoved(const eng::Touch& touch);
    void onTouchEnded(const eng::Touch& touch);
    eng::Sprite* makeFrame(float centreY, const char* name);
    eng::Sprite* makeCheckBox(float x, float y, const char* name, eng::Sprite** tick);
    // Fills the frame with a scroll view of the entries `format` % last .. 0.
    void makeText(eng::Sprite* frame, const char* format, int last);

    eng::PlistDict texts;                 // the contents of the terms file

    eng::Sprite* termsBox = nullptr;      // "termsCheck"
    eng::Sprite* termsTick = nullptr;     // "tick" inside it
    eng::Sprite* userDataBox = nullptr;   // "userDataCheck"
    eng::Sprite* userDataTick = nullptr;
    std::map<eng::Node*, Button_Type> buttons;
    eng::Node* pressedNode = nullptr;
    Button_Type pressedType = Button_None;
};
