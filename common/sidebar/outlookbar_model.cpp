/*
 * Holds the side bar's headers, each with its queue of tasks, together with their colours and
 * options and a cursor of the current header and task that the id-less overloads act on. ADDHEADER
 * and ADDTASK create items with random ids and move the cursor to them. The setters change flags
 * and colours, and some of them call the virtual REFRESH. The mouse helpers hitTest,
 * setSelectedTask and click read a BarLayout from layoutBar and map points back to headers and
 * tasks. They report through the virtual EXECUTEACTION, pressButton and taskAdded, which a derived
 * widget overrides. The title of the expanded header can be saved to and restored from the
 * OutlookBar section of an ini file.
 */
#include "common/sidebar/outlookbar_model.h"

#include "common/sidebar/outlookbar_layout.h"
#include "runtime/ini.h"

#include <QApplication>
#include <QPalette>
#include <QRandomGenerator>

namespace common {

namespace {
const QString kSection = QStringLiteral("OutlookBar");
}

// Index values not listed here all fall back to the palette's Button colour.
QColor sysColor(int index)
{
    const QPalette pal = QApplication::palette();
    switch (index) {
    case COLOR_WINDOW: return pal.color(QPalette::Active, QPalette::Base);
    case COLOR_WINDOWTEXT: return pal.color(QPalette::Active, QPalette::WindowText);
    case COLOR_ACTIVEBORDER: return pal.color(QPalette::Active, QPalette::Midlight);
    case COLOR_APPWORKSPACE: return pal.color(QPalette::Active, QPalette::Mid);
    case 13: return pal.color(QPalette::Active, QPalette::Highlight);
    case 14: return pal.color(QPalette::Active, QPalette::HighlightedText);
    case 16: return pal.color(QPalette::Active, QPalette::Dark);
    case 17: return pal.color(QPalette::Disabled, QPalette::Text);
    case 18: return pal.color(QPalette::Active, QPalette::ButtonText);
    case 20: return pal.color(QPalette::Active, QPalette::Light);
    case 21: return pal.color(QPalette::Active, QPalette::Shadow);
    case 22: return pal.color(QPalette::Active, QPalette::Midlight);
    default: return pal.color(QPalette::Active, QPalette::Button);
    }
}

// Three cases: −1 is the button face colour; a value with any of the top four bits set names a
// system colour by its low byte; anything else is a colour with red in the low byte. For example,
// 0xDFBFBF gives red 0xBF, green 0xBF and blue 0xDF.
QColor colorRef(std::int64_t value)
{
    if (value == -1)
        return sysColor(COLOR_BTNFACE);
    const auto v = static_cast<std::uint32_t>(value);
    if (v & 0xF0000000u)
        return sysColor(static_cast<int>(v & 0xFFu));
    // Only the low 24 bits carry a colour; a stray high byte (08000000h of
    // the selection border in schemes 1 and 2) gives black.
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                  static_cast<int>((v >> 16) & 0xFF));
}

// Trims the name and turns every dot into an underscore, so " save.ico " becomes "save_ico".
QString GETICONNAME(const QString &fileName)
{
    QString name = fileName.trimmed();
    name.replace(QLatin1Char('.'), QLatin1Char('_'));
    return name;
}

// Scheme 1 is applied at construction, so every colour is set before any caller touches them.
OutlookBarModel::OutlookBarModel() { SETCOLORSCHEME(1); }

OutlookBarModel::~OutlookBarModel() = default;

// Kind 1 gives an id unused by any header. Kind 2 gives one unused by the tasks of headerId only,
// so task ids can repeat across headers. Any other kind, or an unknown header, returns 0.
int OutlookBarModel::GENERATEID(int kind, int headerId) const
{
    if (kind != 1 && kind != 2)
        return 0;
    const BarHeader *hdr = kind == 2 ? GETHDR(headerId) : nullptr;
    if (kind == 2 && !hdr)
        return 0;
    for (;;) {
        // bounded excludes the upper limit, so ids run from 1 to 2147483647. They always fit an
        // int and are never 0, which leaves 0 free to mean "none".
        const int id = static_cast<int>(QRandomGenerator::global()->bounded(1u, 2147483648u));
        bool taken = false;
        if (kind == 1) {
            for (const BarHeader &h : headers_)
                taken = taken || h.ID == id;
        } else {
            for (const BarTask &t : hdr->TASKQUEUE)
                taken = taken || t.ID == id;
        }
        if (!taken)
            return id;
    }
}

int OutlookBarModel::ADDHEADER(const QString &title, const QString &iconName, int alignment,
                               int rowSpacing, int iconSize)
{
    BarHeader h;
    h.ID = GENERATEID(1);
    h.TITLE = title;
    h.ICONNAME = iconName;
    h.ALIGNMENT = alignment;
    // A negative spacing takes the model's ROWSPACING; the first header added starts expanded.
    h.ROWSPACING = rowSpacing < 0 ? ROWSPACING : rowSpacing;
    h.ICONSIZE = iconSize;
    h.ISEXPANDED = headers_.empty();
    headers_.push_back(std::move(h));
    NCURRHEADER = headers_.back().ID;
    // Clearing the current task makes the id-less SETVISIBLE act on the new header until a task is
    // added.
    NCURRTASK = 0;
    return NCURRHEADER;
}

int OutlookBarModel::ADDTASK(int headerId, const QString &title, QAbstractButton *action, bool mimic,
                             const QString &iconName, bool dontMimicIcon, std::uint32_t userData,
                             const QString &tooltip)
{
    BarHeader *hdr = GETHDR(headerId);
    // An unknown header adds nothing and returns 0.
    if (!hdr)
        return 0;
    BarTask t;
    t.ID = GENERATEID(2, headerId);
    t.TITLE = title;
    t.ICONNAME = iconName;
    t.LEFTACTIONFEQ = action;
    // Mimicking is kept only when there is a button to mimic.
    t.MIMICBUTTON = mimic && action;
    t.DONTMIMICICON = dontMimicIcon;
    t.USERDATA = userData;
    t.TOOLTIP = tooltip;
    hdr->TASKQUEUE.push_back(std::move(t));
    NCURRTASK = hdr->TASKQUEUE.back().ID;
    // The hook runs after the task is stored, so it sees the task's final id.
    taskAdded(hdr->TASKQUEUE.back());
    return NCURRTASK;
}

int OutlookBarModel::ADDTASK(const QString &title, QAbstractButton *action, bool mimic,
                             const QString &iconName, bool dontMimicIcon, const QString &tooltip)
{
    // Adds to the current header, with user data 0.
    return ADDTASK(NCURRHEADER, title, action, mimic, iconName, dontMimicIcon, 0, tooltip);
}

void OutlookBarModel::SETAPPNAME(const QString &name)
{
    QString n = name;
    // Only trailing spaces are removed; leading blanks stay.
    while (n.endsWith(QLatin1Char(' ')))
        n.chop(1);
    APPNAME = n;
}

void OutlookBarModel::SETFONT(const QString &fontName) { FONTNAME = fontName; }

void OutlookBarModel::SETBACKGROUNDCOLORS(QColor background, QColor from, QColor to)
{
    CPANEL.BACKGROUND = background;
    CPANEL.GRADIENTFROM = from;
    CPANEL.GRADIENTTO = to;
}

void OutlookBarModel::SETHEADERCOLORS(QColor background, QColor from, QColor to, QColor text,
                                      QColor border)
{
    CHEADERS.BACKGROUND = background;
    CHEADERS.GRADIENTFROM = from;
    CHEADERS.GRADIENTTO = to;
    CHEADERS.TEXT = text;
    CHEADERS.BORDER = border;
}

void OutlookBarModel::SETHOVEREDHEADERCOLORS(QColor background, QColor from, QColor to,
                                             QColor text, QColor border)
{
    CHEADERSHOVERED.BACKGROUND = background;
    CHEADERSHOVERED.GRADIENTFROM = from;
    CHEADERSHOVERED.GRADIENTTO = to;
    CHEADERSHOVERED.TEXT = text;
    CHEADERSHOVERED.BORDER = border;
}

void OutlookBarModel::SETTASKCOLORS(QColor text, QColor hovered, QColor disabled,
                                    QColor selection, QColor selectionBorder)
{
    CTASKS.TEXT = text;
    CTASKS.HOVEREDTEXT = hovered;
    CTASKS.DISABLEDTEXT = disabled;
    // The task colours reuse the shared colour fields: the selection fill goes to BACKGROUND and
    // its border to GRADIENTFROM.
    CTASKS.BACKGROUND = selection;
    CTASKS.GRADIENTFROM = selectionBorder;
}

void OutlookBarModel::SETHEADERBORDERCOLORS(QColor b1, QColor b2, QColor b3, QColor b4)
{
    CHEADERBORDERS.GRADIENTFROM = b1;
    CHEADERBORDERS.BACKGROUND = b2;
    CHEADERBORDERS.GRADIENTTO = b3;
    CHEADERBORDERS.TEXT = b4;
}

void OutlookBarModel::SETBORDERCOLORS(QColor light, QColor dark, QColor background)
{
    CBORDERS.GRADIENTFROM = light;
    CBORDERS.GRADIENTTO = dark;
    CBORDERS.BACKGROUND = background;
}

void OutlookBarModel::SETCOLORSCHEME(int scheme)
{
    // Values outside 1..3 leave every colour as it was.
    if (scheme < 1 || scheme > 3)
        return;
    const QColor btnFace = sysColor(COLOR_BTNFACE);
    const QColor black(0, 0, 0);
    switch (scheme) {
    case 1:
        SETHEADERCOLORS(btnFace, RGB(255, 255, 255), RGB(204, 204, 204), black, RGB(129, 128, 124));
        SETHOVEREDHEADERCOLORS(RGB(184, 189, 211), RGB(184, 189, 211), RGB(185, 188, 207), black,
                               RGB(129, 128, 124));
        SETHEADERBORDERCOLORS(sysColor(COLOR_WINDOW), sysColor(COLOR_APPWORKSPACE),
                              sysColor(COLOR_ACTIVEBORDER), sysColor(COLOR_WINDOWTEXT));
        SETTASKCOLORS(black, black, colorRef(0x888888), colorRef(0xDFBFBF), colorRef(0x08000000));
        SETBACKGROUNDCOLORS(btnFace, RGB(255, 255, 255), RGB(204, 204, 204));
        break;
    case 2:
        SETHEADERCOLORS(RGB(134, 172, 228), RGB(204, 228, 252), RGB(134, 172, 228), black,
                        RGB(26, 76, 167));
        SETHOVEREDHEADERCOLORS(RGB(251, 179, 90), RGB(251, 244, 146), RGB(251, 179, 90), black,
                               RGB(26, 76, 167));
        SETHEADERBORDERCOLORS(colorRef(0xFFDDDD), RGB(70, 108, 164), RGB(110, 148, 202), black);
        SETTASKCOLORS(black, black, colorRef(0x888888), colorRef(0xDFBFBF), colorRef(0x08000000));
        SETBACKGROUNDCOLORS(btnFace, RGB(204, 228, 252), RGB(134, 172, 228));
        break;
    case 3:
        SETHEADERCOLORS(btnFace, RGB(255, 255, 255), btnFace, black, colorRef(0xC0C0C0));
        SETHOVEREDHEADERCOLORS(colorRef(0xEED2C1), colorRef(0xEED2C1), colorRef(0xEED2C1), black,
                               colorRef(0xC56A31));
        SETHEADERBORDERCOLORS(colorRef(0x808080), colorRef(0x808080), colorRef(0x808080),
                              colorRef(0x808080));
        SETTASKCOLORS(black, black, colorRef(0x808080), colorRef(0xEED2C1), colorRef(0xC56A31));
        SETBACKGROUNDCOLORS(btnFace, RGB(255, 255, 255), btnFace);
        break;
    }
    // The border colours are the system colours they name (stored as
    // colours, not as raw system-colour values).
    SETBORDERCOLORS(sysColor(COLOR_WINDOW), sysColor(COLOR_APPWORKSPACE), btnFace);
}

// Any mode other than 1 or 2 becomes 0.
void OutlookBarModel::SETTOOLTIPMODE(int mode) { TOOLTIPMODE = (mode == 1 || mode == 2) ? mode : 0; }

void OutlookBarModel::SETTOOLTIPMAXWIDTH(int width) { TOOLTIPMAXWIDTH = width; }

void OutlookBarModel::SETEXPANDED(int headerId, bool expanded)
{
    // Every header is collapsed and unhovered first, so at most one stays expanded. Passing false,
    // or an unknown id, leaves all of them collapsed. Nothing is repainted here.
    for (BarHeader &h : headers_) {
        h.ISEXPANDED = false;
        h.ISHOVERED = false;
    }
    if (BarHeader *h = GETHDR(headerId))
        h->ISEXPANDED = expanded;
}

void OutlookBarModel::SETVISIBLE(int headerId, int taskId, bool visible)
{
    // Unlike the header overload, this one does not call REFRESH.
    if (BarTask *t = GETTSK(headerId, taskId))
        t->ISVISIBLE = visible;
}

void OutlookBarModel::SETVISIBLE(int headerId, bool visible)
{
    if (BarHeader *h = GETHDR(headerId)) {
        h->ISVISIBLE = visible;
        REFRESH();
    }
}

void OutlookBarModel::SETVISIBLE(bool visible)
{
    // Acts on the current task when one was added since the last ADDHEADER, otherwise on the
    // current header.
    if (NCURRTASK > 0)
        SETVISIBLE(NCURRHEADER, NCURRTASK, visible);
    else
        SETVISIBLE(NCURRHEADER, visible);
}

void OutlookBarModel::SETTASKFONTWEIGHT(int headerId, int taskId, bool bold)
{
    if (BarTask *t = GETTSK(headerId, taskId))
        t->ISBOLD = bold;
}

void OutlookBarModel::SETTASKFONTWEIGHT(bool bold) { SETTASKFONTWEIGHT(NCURRHEADER, NCURRTASK, bold); }

void OutlookBarModel::SETACTIVEWIZARDTASK(int headerId, int taskId)
{
    BarHeader *h = GETHDR(headerId);
    if (!h)
        return;
    // Only one task per header is bold as the active wizard step. An unknown taskId unbolds the
    // previous task but keeps its id as WIZARDLASTTASKID.
    if (h->WIZARDLASTTASKID != 0) {
        if (BarTask *prev = GETTSK(headerId, h->WIZARDLASTTASKID))
            prev->ISBOLD = false;
    }
    if (BarTask *t = GETTSK(headerId, taskId)) {
        h->WIZARDLASTTASKID = taskId;
        t->ISBOLD = true;
    }
}

void OutlookBarModel::SAVEEXPANDED(const QString &entry, const QString &iniFile) const
{
    if (iniFile.isEmpty() || entry.isEmpty())
        return;
    // The first expanded header's title is written, or "0" when none is expanded. An empty file or
    // entry name writes nothing.
    QString value = QStringLiteral("0");
    for (const BarHeader &h : headers_) {
        if (h.ISEXPANDED) {
            value = h.TITLE;
            break;
        }
    }
    rt::IniFile ini(iniFile);
    ini.setValue(kSection, entry, value);
}

void OutlookBarModel::LOADEXPANDED(const QString &entry, const QString &iniFile)
{
    if (!iniFile.isEmpty() && !entry.isEmpty()) {
        const QString title = rt::IniFile(iniFile).value(kSection, entry);
        // A stored title that matches no header leaves the expansion as it is. Every header
        // carrying that title is expanded, so duplicate titles open together.
        const bool known = std::any_of(headers_.begin(), headers_.end(),
                                       [&](const BarHeader &h) { return h.TITLE == title; });
        if (known) {
            for (BarHeader &h : headers_) {
                if (h.ISEXPANDED)
                    h.ISHOVERED = false;
                h.ISEXPANDED = h.TITLE == title;
            }
        }
    }
    // Repaints even when nothing was read or matched.
    REFRESH();
}

// Does nothing; OutlookBar overrides it and forwards to onAction.
void OutlookBarModel::EXECUTEACTION(int, int, int, int) {}

BarHeader *OutlookBarModel::GETHDR(int headerId)
{
    for (BarHeader &h : headers_)
        if (h.ID == headerId)
            return &h;
    return nullptr;
}

const BarHeader *OutlookBarModel::GETHDR(int headerId) const
{
    // Shares the mutable lookup; the first header with a matching id wins.
    return const_cast<OutlookBarModel *>(this)->GETHDR(headerId);
}

BarTask *OutlookBarModel::GETTSK(int headerId, int taskId)
{
    BarHeader *h = GETHDR(headerId);
    if (!h)
        return nullptr;
    for (BarTask &t : h->TASKQUEUE)
        if (t.ID == taskId)
            return &t;
    return nullptr;
}

int OutlookBarModel::headerHeight() const
{
    // A positive HDRHEIGHT wins; otherwise headers are 30 pixels high in style 1 and 20 in any
    // other style.
    if (HDRHEIGHT > 0)
        return HDRHEIGHT;
    return STYLE == 1 ? 30 : 20;
}

BarHit OutlookBarModel::hitTest(const BarLayout &layout, int x, int y) const
{
    // Headers are tried in layout order and the first match wins, with a header strip taking
    // precedence over the tasks below it. A miss returns a default-constructed BarHit.
    for (const HeaderGeometry &hg : layout.headers) {
        const BarHeader *h = GETHDR(hg.headerId);
        if (!h)
            continue;
        // FEQ is 1 for the expanded header, 0 for a collapsed one.
        if (hg.mouseRect.contains(x, y))
            return {h->ID, 0, h->ISEXPANDED ? 1 : 0};
        if (!h->ISEXPANDED)
            continue;
        for (const TaskGeometry &tg : hg.tasks) {
            if (!tg.mouseRect.contains(x, y))
                continue;
            for (const BarTask &t : h->TASKQUEUE) {
                // Hidden or disabled tasks never hit; FEQ is 1 when the task has a button.
                if (t.ID == tg.taskId && t.ISVISIBLE && t.ISENABLED)
                    return {h->ID, t.ID, t.LEFTACTIONFEQ ? 1 : 0};
            }
        }
    }
    return {};
}

bool OutlookBarModel::setSelectedTask(const BarLayout &layout, int x, int y)
{
    bool onItem = false;
    // Refreshes hover flags from the point and returns whether it lies on any header or task.
    // Hidden headers, tasks of collapsed headers, and hidden or disabled tasks keep the flags they
    // had.
    for (BarHeader &h : headers_) {
        if (!h.ISVISIBLE)
            continue;
        const HeaderGeometry *hg = layout.header(h.ID);
        h.ISHOVERED = hg && hg->mouseRect.contains(x, y);
        onItem = onItem || h.ISHOVERED;
        if (!h.ISEXPANDED)
            continue;
        for (BarTask &t : h.TASKQUEUE) {
            if (!t.ISVISIBLE || !t.ISENABLED)
                continue;
            const TaskGeometry *tg = layout.task(h.ID, t.ID);
            t.ISHOVERED = tg && tg->mouseRect.contains(x, y);
            onItem = onItem || t.ISHOVERED;
        }
    }
    return onItem;
}

void OutlookBarModel::clearHover()
{
    for (BarHeader &h : headers_) {
        h.ISHOVERED = false;
        for (BarTask &t : h.TASKQUEUE)
            t.ISHOVERED = false;
    }
}

// By default the button is clicked directly; OutlookBar overrides this.
void OutlookBarModel::pressButton(QAbstractButton *button) { button->click(); }

void OutlookBarModel::click(const BarLayout &layout, int x, int y, int mouseBtn)
{
    const BarHit hit = hitTest(layout, x, y);
    // Only a left button release (mouseBtn 1) on a task presses its mimicked button and moves the
    // wizard mark.
    if (hit.TASKID != 0 && mouseBtn == 1) {
        BarHeader *h = GETHDR(hit.HEADERID);
        BarTask *t = GETTSK(hit.HEADERID, hit.TASKID);
        if (t->MIMICBUTTON && t->LEFTACTIONFEQ)
            pressButton(t->LEFTACTIONFEQ);
        if (h->ISWIZARD)
            SETACTIVEWIZARDTASK(hit.HEADERID, hit.TASKID);
    }
    // EXECUTEACTION is called on every click, also on a miss. A header click then resets the
    // scroll to the top, and a task click repaints; a miss repaints nothing.
    EXECUTEACTION(hit.HEADERID, hit.TASKID, mouseBtn, hit.FEQ);
    if (hit.HEADERID != 0 && hit.TASKID == 0) {
        SCROLLPOS = 1;
        REFRESH();
    } else if (hit.TASKID != 0) {
        REFRESH();
    }
}

} // namespace common
