#pragma once
// What the not-enough-gold and not-enough-tickets questions share: one text,
// yes to the shop on the question's tab, no (or the back key) to close. The
// opener sets BackSceneKind (where the shop returns) before it adds the
// question, and IsPopUp as it needs it: the question leaves both alone. Each question names its back-key flag, its text, its tab and
// whether the back key clicks.
#include "core/TransLanguage.h"
#include "engine/Scene.h"

namespace eng {
class MenuItem;
}

class LackQuestion : public eng::Layer {
public:
    // Button ids (the items' user data).
    enum { kYes = 0, kNo = 1 };

    bool init() override;

    void UISet();
    void UICallBack(eng::MenuItem* sender);
    void BackKeyReleased();

protected:
    struct Kind {
        int ownFlag;                // the question's back-key flag
        e_transLanguageKind text;   // its question
        int shopTab;                // the shop tab yes opens
        const char* who;            // its name in the log
        bool clickOnBack;           // the back key plays the click
    };
    explicit LackQuestion(const Kind& kind) : kind(kind) {}

private:
    const Kind kind;
    bool answered = false;   // answers once, however many presses a frame brings
};
