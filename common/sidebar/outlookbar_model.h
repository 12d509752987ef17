#pragma once
// The side bar of both large programs, without its window: the group headers
// and their tasks, the ids the user keeps, the colours, which group is open,
// hover marks, the open group kept in the program's INI file, and the click
// protocol towards the user (EXECUTEACTION). The window (OutlookBar) paints it
// and feeds it the mouse; everything here is testable without a window.
#include <QAbstractButton>
#include <QColor>
#include <QIcon>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <vector>

namespace common {

// A colour as the programs write it: a 24-bit value red + green×256 +
// blue×65536 (hexadecimal literals read 00BBGGRRh), −1 for the button face,
// or a system colour (any of the top four bits set, index in the low byte).
// Converted once, where the value is declared.
QColor colorRef(std::int64_t value);
// The system colour of that index (button face 15, window 5, window text 8,
// active border 10, application workspace 12, …), from the application
// palette; an unknown index gives the button face.
QColor sysColor(int index);
enum SysColorIndex : int {
    COLOR_WINDOW = 5,
    COLOR_WINDOWTEXT = 8,
    COLOR_ACTIVEBORDER = 10,
    COLOR_APPWORKSPACE = 12,
    COLOR_BTNFACE = 15,
};
inline QColor RGB(int red, int green, int blue) { return QColor(red, green, blue); }

// Rectangle with exclusive right and bottom edges, as the layout computes them.
struct BarRect {
    int LEFT = 0, TOP = 0, RIGHT = 0, BOTTOM = 0;
    bool contains(int x, int y) const { return x >= LEFT && x < RIGHT && y >= TOP && y < BOTTOM; }
    int width() const { return RIGHT - LEFT; }
    int height() const { return BOTTOM - TOP; }
    bool operator==(const BarRect &) const = default;
};

struct ColorGroup {
    QColor BACKGROUND, GRADIENTFROM, GRADIENTTO, TEXT, HOVEREDTEXT, DISABLEDTEXT, BORDER;
};

struct BarTask {
    int ID = 0;
    QString TITLE;
    bool ISVISIBLE = true;
    bool ISHOVERED = false;
    QString ICONNAME;
    QString TOOLTIP;
    bool ISENABLED = true;
    // The push button the task stands for (may be none).
    QPointer<QAbstractButton> LEFTACTIONFEQ;
    QString DISABLEDICONNAME;
    bool MIMICBUTTON = false;
    bool DONTMIMICICON = false;
    // The mimicked button's icon, taken over while DONTMIMICICON is off.
    QIcon BUTTONICON;
    std::uint32_t USERDATA = 0;
    bool ISBOLD = false;

    bool hasIcon() const { return !ICONNAME.isEmpty() || !BUTTONICON.isNull(); }
};

struct BarHeader {
    int ID = 0;
    QString TITLE;
    bool ISVISIBLE = true;
    bool ISHOVERED = false;
    QString ICONNAME;
    QString TOOLTIP;
    bool ISEXPANDED = false;
    std::vector<BarTask> TASKQUEUE;
    int ICONSIZE = 32;
    int ALIGNMENT = 0; // 1: icon left, caption right; else icon above caption
    int ROWSPACING = 5;
    bool ISWIZARD = false;
    int WIZARDLASTTASKID = 0;
};

struct BarLayout;

// What a click hit: the values EXECUTEACTION receives. FEQ is the header's
// open state before the click for a header, 1 for a task that stands for a
// button and 0 otherwise.
struct BarHit {
    int HEADERID = 0;
    int TASKID = 0;
    int FEQ = 0;
    bool operator==(const BarHit &) const = default;
};

class OutlookBarModel {
public:
    OutlookBarModel();
    virtual ~OutlookBarModel();
    OutlookBarModel(const OutlookBarModel &) = delete;
    OutlookBarModel &operator=(const OutlookBarModel &) = delete;

    // --- building ------------------------------------------------------
    // Returns the new header's id. rowSpacing < 0: the bar's ROWSPACING.
    int ADDHEADER(const QString &title, const QString &iconName = {}, int alignment = 0,
                  int rowSpacing = -1, int iconSize = 32);
    // Returns the new task's id, or 0 when headerId names no header. The
    // action control is the button the task stands for; with mimic set the
    // task follows its enabled state and icon and a left click presses it.
    int ADDTASK(int headerId, const QString &title, QAbstractButton *action = nullptr,
                bool mimic = false, const QString &iconName = {}, bool dontMimicIcon = false,
                std::uint32_t userData = 0, const QString &tooltip = {});
    // Adds to the header added last, without user data.
    int ADDTASK(const QString &title, QAbstractButton *action, bool mimic,
                const QString &iconName, bool dontMimicIcon, const QString &tooltip);

    void SETAPPNAME(const QString &name);
    void SETFONT(const QString &fontName);

    // --- colours (arguments already converted, see colorRef) -------------
    void SETBACKGROUNDCOLORS(QColor background, QColor from, QColor to);
    void SETHEADERCOLORS(QColor background, QColor from, QColor to, QColor text, QColor border);
    void SETHOVEREDHEADERCOLORS(QColor background, QColor from, QColor to, QColor text,
                                QColor border);
    void SETTASKCOLORS(QColor text, QColor hovered, QColor disabled, QColor selection,
                       QColor selectionBorder);
    void SETHEADERBORDERCOLORS(QColor b1, QColor b2, QColor b3, QColor b4);
    void SETBORDERCOLORS(QColor light, QColor dark, QColor background);
    // Schemes 1 to 3; any other number changes nothing.
    void SETCOLORSCHEME(int scheme);

    void SETTOOLTIPMODE(int mode);
    void SETTOOLTIPMAXWIDTH(int width);

    // --- changing headers and tasks (no repaint unless said) -------------
    // Collapses every header (clearing their hover marks), then sets the
    // given one's state. SETEXPANDED(0) collapses all.
    void SETEXPANDED(int headerId, bool expanded = true);
    void SETVISIBLE(int headerId, int taskId, bool visible);
    void SETVISIBLE(int headerId, bool visible); // repaints
    void SETVISIBLE(bool visible);               // the item added last
    void SETTASKFONTWEIGHT(int headerId, int taskId, bool bold);
    void SETTASKFONTWEIGHT(bool bold); // the task added last
    void SETACTIVEWIZARDTASK(int headerId, int taskId);
    // Asks for a repaint; the window overrides it.
    virtual void REFRESH() {}

    // --- the open group in the program's INI file -------------------------
    // iniFile is relative to the program folder (e.g. "Fichiers\\zembkennel.ini");
    // the value sits in section "OutlookBar" under entry.
    void SAVEEXPANDED(const QString &entry, const QString &iniFile) const;
    void LOADEXPANDED(const QString &entry, const QString &iniFile);

    // --- the user's hooks ------------------------------------------------
    // Called for every click (button 1 left, 2 right). Each program
    // overrides it; the default does nothing.
    virtual void EXECUTEACTION(int HEADERID, int TASKID, int MOUSEBTN, int FEQ);
    // Called when the system colours or style change, so a user may
    // reapply its colours. Empty here.
    virtual void SETTHEMECOLORS() {}

    // --- lookups -----------------------------------------------------------
    BarHeader *GETHDR(int headerId);
    const BarHeader *GETHDR(int headerId) const;
    BarTask *GETTSK(int headerId, int taskId);
    const std::vector<BarHeader> &headers() const { return headers_; }

    // --- mouse, given the current layout ------------------------------------
    // The item under a point: the first visible header whose area holds it,
    // or a visible enabled task of an open visible header.
    BarHit hitTest(const BarLayout &layout, int x, int y) const;
    // Sets the hover marks for the point (hidden and disabled tasks keep
    // theirs); true when the point is on a header or an enabled task.
    bool setSelectedTask(const BarLayout &layout, int x, int y);
    void clearHover();
    // A click released at (x, y): hit test, the pressing of a mimicked
    // button (left button), the wizard's active task, EXECUTEACTION, and
    // afterwards the scroll reset of a header click and REFRESH.
    void click(const BarLayout &layout, int x, int y, int mouseBtn);
    // Hook for pressing a mimicked button; the window queues the press so
    // it happens after EXECUTEACTION returns, as a posted event would.
    virtual void pressButton(QAbstractButton *button);

    // --- fields the user may set -------------------------------------------
    int ROWSPACING = 5;
    QString FONTNAME = QStringLiteral("MS Sans Serif");
    int FONTSIZE = 13;
    int STYLE = 0;
    bool INNERBORDER = false;
    bool OUTERBORDER = false;
    int BORDER = 0;
    bool NOGRADIENT = false; // gradients are always available here; tests may set it
    bool USEGRADIENT = true;
    QString APPNAME;
    bool SHOWHEADERS = true;
    bool ALIGNWITHWIDESTHDR = false;
    int HDRHEIGHT = 0;
    bool TASKLOOKSLIKEHEADERS = false;
    int SCROLLPOS = 1;
    int TOOLTIPMODE = 1;
    int TOOLTIPMAXWIDTH = 300;
    bool INITED = false;
    int NCURRHEADER = 0;
    int NCURRTASK = 0;
    bool BLCLICKFLAG = false;
    bool BRCLICKFLAG = false;
    ColorGroup CPANEL, CHEADERS, CHEADERSHOVERED, CTASKS, CHEADERBORDERS, CBORDERS;

    // Header height: HDRHEIGHT when set, else 30 in gradient style, else 20.
    int headerHeight() const;
    // True when headers and the panel are drawn with gradients.
    bool gradientStyle() const { return STYLE == 1 && !NOGRADIENT; }

protected:
    // Called after a task was added, for the window to watch a mimicked button.
    virtual void taskAdded(BarTask &) {}
    // kind 1: a header id; kind 2: a task id of the header headerId.
    int GENERATEID(int kind, int headerId = 0) const;

private:
    std::vector<BarHeader> headers_;
};

// The resource name of an icon file: every "." becomes "_".
QString GETICONNAME(const QString &fileName);

} // namespace common
