// Cost of the value types on the paths that run once per list row: day
// number to calendar parts and to text, and summing amounts. Prints each
// figure and its ratio to the plain Qt or double way of doing the same.
#include "runtime/date.h"
#include "runtime/decimal.h"
#include "runtime/picture.h"

#include <QDate>
#include <chrono>
#include <cstdio>

namespace {

// Times n calls of f, passing the call index, and returns the mean nanoseconds per call. The two
// clock reads bracket the whole loop, so their cost is spread over all n calls: 3 ms over 2 000
// 000 calls gives 1.5 ns.
template <class F>
double nsPerCall(int n, F &&f)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i)
        f(i);
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(end - start).count() / n;
}

// Each timed lambda stores its result here. Writes to a volatile object cannot be removed, so the
// call that produces the value stays in the loop.
volatile long long sink;

} // namespace

int main()
{
    constexpr int n = 2'000'000;
    // i % 20000 keeps the days within about 55 years after this base, and both date paths get the
    // same day numbers.
    const std::int32_t base = rt::date::fromYmd(1990, 1, 1);

    const double ours = nsPerCall(n, [&](int i) { sink = rt::date::toYmd(base + i % 20000).day; });
    const double qt = nsPerCall(n, [&](int i) { sink = rt::date::toQDate(base + i % 20000).day(); });
    std::printf("day number -> day:   rt %.1f ns, via QDate %.1f ns, ratio %.2f\n", ours, qt, ours / qt);

    const rt::picture::Picture d6 = rt::picture::Picture::parse(u"@d06b");
    // Only n / 10 calls, since formatting costs more per call. base + i reaches 199 999 days past
    // the base.
    const double fmt = nsPerCall(n / 10, [&](int i) { sink = rt::picture::formatDate(base + i, d6).size(); });
    const double qfmt = nsPerCall(n / 10, [&](int i) {
        sink = rt::date::toQDate(base + i).toString(QStringLiteral("dd/MM/yyyy")).size();
    });
    std::printf("date -> dd/mm/yyyy:  rt %.1f ns, QDate::toString %.1f ns, ratio %.2f\n", fmt, qfmt, fmt / qfmt);

    rt::Decimal sum;
    // 1999 units with 2 decimals, the same amount the double loop adds as 19.99. Both totals are
    // printed side by side.
    const rt::Decimal step = rt::Decimal::fromUnits(1999, 2);
    const double dec = nsPerCall(n, [&](int) { sum = *sum.plus(step); });
    double dsum = 0;
    // Converting to long long and storing in the volatile sink keeps every addition in the loop.
    const double dbl = nsPerCall(n, [&](int) { dsum += 19.99; sink = static_cast<long long>(dsum); });
    std::printf("amount sum:          Decimal %.1f ns, double %.1f ns, ratio %.2f (Decimal %s, double %.10f)\n", dec,
                dbl, dec / dbl, qPrintable(sum.toString()), dsum);

    const rt::picture::Picture amount = rt::picture::Picture::parse(u"@n-13_,2");
    const double afmt = nsPerCall(n / 10, [&](int i) {
        // i * 37 units with 2 decimals matches i * 0.37 in the QString path; i = 5 gives 185
        // units, shown as 1.85.
        sink = rt::picture::formatNumber(rt::Decimal::fromUnits(i * 37, 2), amount).size();
    });
    const double qafmt = nsPerCall(n / 10, [&](int i) { sink = QString::number(i * 0.37, 'f', 2).size(); });
    std::printf("amount -> text:      rt %.1f ns, QString::number %.1f ns, ratio %.2f\n", afmt, qafmt, afmt / qafmt);
    return 0;
}
