#pragma once
// The winners ticker of the single-player game without the screen: three
// rows, row 0 the newest, each with a name, a rank ("Rank %d") and a country
// flag. Every bingo, the simulated callers' and the player's, pushes a row;
// the ticker stops once its newest row ranks as many winners as there were
// open bingos at the start. The screen mirrors the rows onto its labels.
#include <string>

class WinnersTicker {
public:
    static constexpr int kRows = 3;
    static constexpr const char* kEmpty = "NULL";  // the text of an empty row

    struct Row {
        std::string name = kEmpty;
        std::string rankText = kEmpty;
        int rank = 0;          // 0 while the row is empty
        std::string flag;      // the flag picture; "" for none
        bool filled = false;   // a winner stands in this row
        bool visible = false;  // the row's name label is shown
    };

    // An empty ticker that takes `capacity` winners (the game's open bingos
    // at the start).
    explicit WinnersTicker(int capacity = 0) : capacity_(capacity) {}
    void Reset(int capacity);

    // Pushes a winner onto row 0, the others moving down. The flag of a
    // simulated winner (isPlayer false) is drawn from the game's generator:
    // one draw 1 to 10, and for 7 to 10 one more, 0 to 15. `playerNation` is
    // the player's two-letter country ("zz" or "" when unknown). Returns false,
    // changing nothing and drawing nothing, once the ticker is full.
    bool Push(const std::string& name, bool isPlayer, const std::string& playerNation);

    const Row& row(int i) const { return rows_[i < 0 ? 0 : i >= kRows ? kRows - 1 : i]; }
    int capacity() const { return capacity_; }

    // How a winner's name is shown: whole when shorter than 8 bytes, else its
    // first characters up to 6 bytes followed by "...". The cut never falls
    // inside a multi-byte UTF-8 character.
    static std::string ShortName(const std::string& name);

    // "nationflag/small/<code>.png".
    static std::string FlagPicture(const std::string& code);

private:
    int capacity_ = 0;
    Row rows_[kRows];
};
