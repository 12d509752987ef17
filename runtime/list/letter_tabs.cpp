#include "runtime/list/letter_tabs.h"

#include <QTabBar>

namespace rt::list {

namespace {
constexpr int kLetters = 26;
}

QTabBar *makeLetterTabs(QWidget *parent)
{
    auto *tabs = new QTabBar(parent);
    tabs->setExpanding(false);
    tabs->setUsesScrollButtons(true);
    // The tabs scroll: the list, not the row of tabs, gives the width.
    tabs->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    tabs->addTab(QStringLiteral("Tous"));
    for (int i = 0; i < kLetters; ++i)
        tabs->addTab(QString(QChar(u'A' + i)));
    return tabs;
}

Cond letterCondition(int index, FieldRef name)
{
    if (index <= 0 || index > kLetters)
        return Cond();
    return Cond::firstLetter(name, QChar(u'A' + index - 1));
}

} // namespace rt::list
