/*
 * Keeps fonts as numbered table entries and gives paint handlers a way to draw icons. Creating a
 * font stores the caller's LOGFONT beside a QFont built from it, and the handle given back is only
 * the key to that entry; lookups, CFont objects and deletion go through the same table. For
 * painting, PaintScope marks one widget, CPaintDC opens a QPainter on that widget alone, and
 * CDC::DrawIcon draws through it. Table and mark are plain unlocked globals, so they rely on use
 * from one thread.
 */
#include "platform/window/Gdi.h"

#include "platform/window/CWnd.h"
#include "platform/window/GdiInternal.h"
#include "platform/window/IconTable.h"
#include "platform/window/WindowTable.h"

#include <QApplication>
#include <QPainter>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>

namespace qv::window {
namespace {

// The LOGFONT is kept as it was asked for, because the QFont has already lost it to face mapping
// and height scaling. The view is made by CFont::FromHandle on demand and dies with the entry.
struct FontEntry {
    QFont font;
    LOGFONT log;
    std::unique_ptr<CFont> view;
};

struct FontTable {
    std::map<HFONT, FontEntry> fonts;
    HFONT next = 0x00A00010;
};

// A function-local static is built on first use, so a font created while another file's static
// objects are being set up still finds a table.
FontTable& fonts() {
    static FontTable t;
    return t;
}

QWidget* g_painted = nullptr;

// Height decides the pixel size: 16 gives 16 * 0.8 = 12.8, rounded to 13; -11 gives 11; 0 leaves
// the application font's own size. An empty face also counts as mapped, so it gets the
// semi-condensed cut too.
QFont MakeFont(const LOGFONT& log) {
    QFont font = QApplication::font();
    const QString face = DesktopFace(log.lfFaceName);
    font.setFamily(face);
    // The original dialog face is narrower than the desktop's sans: a semi-condensed cut, where
    // one is installed, keeps texts such as "Count Down" whole in boxes sized for the original.
    if (face != QString::fromUtf8(log.lfFaceName))
        font.setStretch(QFont::SemiCondensed);
    // A positive height is the cell height, which includes the internal leading (about a fifth).
    if (log.lfHeight > 0)
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(log.lfHeight * 0.8))));
    else if (log.lfHeight < 0)
        font.setPixelSize(-log.lfHeight);
    // Zero or a negative weight means normal (400); anything above 1000 is cut to 1000, the top of
    // QFont's range.
    font.setWeight(
        static_cast<QFont::Weight>(log.lfWeight > 0 ? std::clamp<LONG>(log.lfWeight, 1, 1000) : FW_NORMAL));
    font.setItalic(log.lfItalic != 0);
    font.setUnderline(log.lfUnderline != 0);
    font.setStrikeOut(log.lfStrikeOut != 0);
    return font;
}

} // namespace

QFont FontOf(HFONT font) {
    auto it = fonts().fonts.find(font);
    return it == fonts().fonts.end() ? QApplication::font() : it->second.font;
}

bool FontExists(HFONT font) {
    return fonts().fonts.count(font) != 0;
}

QString DesktopFace(const char* face) {
    const QString f = QString::fromUtf8(face ? face : "");
    if (f.isEmpty() || f.compare("MS Sans Serif", Qt::CaseInsensitive) == 0 ||
        f.compare("MS Shell Dlg", Qt::CaseInsensitive) == 0 ||
        f.compare("Microsoft Sans Serif", Qt::CaseInsensitive) == 0)
        return QStringLiteral("Sans");
    return f;
}

PaintScope::PaintScope(QWidget* widget) {
    g_painted = widget;
}
PaintScope::~PaintScope() {
    g_painted = nullptr;
}
QWidget* WidgetBeingPainted() {
    return g_painted;
}

} // namespace qv::window

using namespace qv::window;

// Handles start at 0x00A00010 and rise by 4 (the next is 0x00A00014). The number of a deleted font
// is not given out again, so a stale handle finds no entry rather than somebody else's font.
HFONT CreateFontIndirect(const LOGFONT* log) {
    if (!log)
        return 0;
    FontTable& t = fonts();
    const HFONT h = t.next;
    t.next += 4;
    FontEntry& e = t.fonts[h];
    e.log = *log;
    // The caller's face may fill all 32 bytes without a terminator, and MakeFont reads it as a C
    // string.
    e.log.lfFaceName[sizeof(e.log.lfFaceName) - 1] = '\0';
    e.font = MakeFont(e.log);
    return h;
}

HFONT CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, DWORD bItalic,
                 DWORD bUnderline, DWORD bStrikeOut, DWORD nCharSet, DWORD nOutPrecision,
                 DWORD nClipPrecision, DWORD nQuality, DWORD nPitchAndFamily, LPCTSTR lpszFace) {
    LOGFONT log{};
    log.lfHeight = nHeight;
    log.lfWidth = nWidth;
    log.lfEscapement = nEscapement;
    log.lfOrientation = nOrientation;
    log.lfWeight = nWeight;
    log.lfItalic = static_cast<BYTE>(bItalic);
    log.lfUnderline = static_cast<BYTE>(bUnderline);
    log.lfStrikeOut = static_cast<BYTE>(bStrikeOut);
    log.lfCharSet = static_cast<BYTE>(nCharSet);
    log.lfOutPrecision = static_cast<BYTE>(nOutPrecision);
    log.lfClipPrecision = static_cast<BYTE>(nClipPrecision);
    log.lfQuality = static_cast<BYTE>(nQuality);
    log.lfPitchAndFamily = static_cast<BYTE>(nPitchAndFamily);
    // At most 31 characters are copied into the zeroed structure, so the name stays terminated; a
    // null face leaves it empty, which DesktopFace turns into "Sans".
    if (lpszFace)
        std::strncpy(log.lfFaceName, lpszFace, sizeof(log.lfFaceName) - 1);
    return CreateFontIndirect(&log);
}

BOOL DeleteObject(HFONT font) {
    return fonts().fonts.erase(font) ? TRUE : FALSE;
}

CFont::~CFont() {
    if (m_bOwner)
        DeleteObject();
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision,
                       BYTE nClipPrecision, BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename) {
    // Refused while a handle is held: overwriting it would leave the old table entry with no owner
    // to delete it.
    if (m_hObject)
        return FALSE;
    m_hObject =
        ::CreateFont(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline, cStrikeOut,
                     nCharSet, nOutPrecision, nClipPrecision, nQuality, nPitchAndFamily, lpszFacename);
    return m_hObject != 0;
}

BOOL CFont::CreateFontIndirect(const LOGFONT* font) {
    if (m_hObject)
        return FALSE;
    m_hObject = ::CreateFontIndirect(font);
    return m_hObject != 0;
}

BOOL CFont::DeleteObject() {
    if (!m_hObject)
        return FALSE;
    const BOOL ok = ::DeleteObject(m_hObject);
    // Cleared even when the table no longer knew the handle, so the object can create a new font
    // afterwards.
    m_hObject = 0;
    return ok;
}

// Gives back the request, not the result: a font made as "MS Sans Serif" reports that name
// although it is drawn with "Sans".
BOOL CFont::GetLogFont(LOGFONT* font) const {
    auto it = fonts().fonts.find(m_hObject);
    if (!font || it == fonts().fonts.end())
        return FALSE;
    *font = it->second.log;
    return TRUE;
}

CFont* CFont::FromHandle(HFONT hFont) {
    auto it = fonts().fonts.find(hFont);
    if (it == fonts().fonts.end())
        return nullptr;
    if (!it->second.view) {
        it->second.view = std::make_unique<CFont>();
        it->second.view->m_hObject = hFont;
        // The entry owns this view. As an owner, its destructor would call DeleteObject for the
        // handle whose entry is just being erased.
        it->second.view->m_bOwner = false;
    }
    return it->second.view.get();
}

COLORREF CDC::SetTextColor(COLORREF color) {
    const COLORREF old = m_textColor;
    m_textColor = color;
    m_hasTextColor = true;
    return old;
}

// FALSE when there is no painter or the handle has no icon; the position is in the painted
// widget's coordinates.
BOOL CDC::DrawIcon(int x, int y, HICON hIcon) {
    auto* painter = static_cast<QPainter*>(m_painter);
    const QPixmap pixmap = IconPixmap(hIcon, GetSystemMetrics(SM_CXICON));
    if (!painter || pixmap.isNull())
        return FALSE;
    painter->drawPixmap(x, y, pixmap);
    return TRUE;
}

CPaintDC::CPaintDC(CWnd* pWnd) {
    QWidget* widget = pWnd ? WidgetOf(pWnd->m_hWnd) : nullptr;
    // Any other widget, or a call outside a PaintScope, leaves the painter null, so drawing calls
    // fail quietly instead of opening a QPainter where Qt does not allow one.
    if (widget && widget == WidgetBeingPainted())
        m_painter = new QPainter(widget);
}

CPaintDC::~CPaintDC() {
    delete static_cast<QPainter*>(m_painter);
}
