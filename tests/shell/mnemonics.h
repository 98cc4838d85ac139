// The mnemonics a window offers: the letter after the '&' of each label
// that has a buddy, each button and each group box shown, and of each item
// of a menu table. A letter offered twice reaches only one of its fields
// (or takes turns), so every menu and dialog keeps its letters unique.
#pragma once

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

#include <map>
#include <string>
#include <vector>

namespace vexa::test {

// The mnemonic letter of a text, lower case; 0 for none ("&&" is an '&').
inline char MnemonicOf(const std::string& text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        const char c = text[i + 1];
        return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    return 0;
}

// "a: Ch&an: | Cha&nnel" for every letter that more than one text takes.
inline std::vector<std::string> RepeatedMnemonics(const std::vector<std::string>& texts) {
    std::map<char, std::vector<std::string>> by;
    for (const std::string& t : texts)
        if (const char c = MnemonicOf(t)) by[c].push_back(t);
    std::vector<std::string> repeated;
    for (const auto& [c, all] : by) {
        if (all.size() < 2) continue;
        std::string line(1, c);
        line += ":";
        for (const std::string& t : all) line += " " + t + " |";
        repeated.push_back(line);
    }
    return repeated;
}

// The texts of a dialog that carry mnemonics (it must be shown, so that
// what is hidden stays out).
inline std::vector<std::string> MnemonicTexts(const QWidget& dialog) {
    std::vector<std::string> texts;
    for (const QLabel* l : dialog.findChildren<QLabel*>())
        if (l->buddy() && l->isVisible()) texts.push_back(l->text().toStdString());
    for (const QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
        if (b->isVisible()) texts.push_back(b->text().toStdString());
    for (const QGroupBox* g : dialog.findChildren<QGroupBox*>())
        if (g->isVisible()) texts.push_back(g->title().toStdString());
    return texts;
}

}  // namespace vexa::test
