#pragma once
// Scroll-bar stops of a list whose thumb follows its sort key: from the first
// and the last key value of the list's order, 100 evenly spread key values;
// moving the thumb to position k places the list on stop k.
//
// Text keys: SETUPSTRINGSTOPS(low, high, key length, list type), then
// NEXTSTRINGSTOP() 100 times. Numeric keys: SETUPREALSTOPS(low, high), then
// NEXTREALSTOP() 100 times. Each list keeps its own stops object, so two
// lists building their stops at the same time cannot disturb each other.
#include <QString>
#include <cstdint>
#include <vector>

namespace rt::list {

// Flags of the list type: which characters make the sort alphabet.
namespace stopchars {
enum : int { Upper = 1, Punctuation = 2, Digits = 4, Lower = 8 };
}

class StringStops {
public:
    // Prepares the stops between low and high; listType is a sum of the
    // stopchars flags (Lower counts only together with Upper).
    void SETUPSTRINGSTOPS(const QString &low, const QString &high, int keyLength,
                          int listType = stopchars::Upper);
    // The next stop; the first call after the set-up returns stop 1, the
    // 100th the high limit's; later calls go on with the same step.
    QString NEXTSTRINGSTOP();

    // What the set-up computed (for the tests and the curious).
    const QString &alphabet() const { return alphabet_; }
    const QString &root() const { return root_; }
    const QString &lowWindow() const { return lowWindow_; }
    const QString &highWindow() const { return highWindow_; }
    std::int64_t lowValue() const { return lowValue_; }
    std::int64_t highValue() const { return highValue_; }

private:
    std::int64_t valueOf(const QString &window) const;

    QString alphabet_, root_, lowWindow_, highWindow_;
    std::int64_t lowValue_ = 0, highValue_ = 0, step_ = 0;
    std::int64_t current_ = 0;
};

class RealStops {
public:
    void SETUPREALSTOPS(double low, double high);
    double NEXTREALSTOP();

private:
    double low_ = 0, high_ = 0, step_ = 0;
    std::int64_t current_ = 0;
};

// The 100 stops of a text key or of a numeric key (whole numbers), in one go.
std::vector<QString> stringStops(const QString &low, const QString &high, int keyLength,
                                 int listType = stopchars::Upper);
std::vector<std::int64_t> numberStops(std::int64_t low, std::int64_t high);

} // namespace rt::list
