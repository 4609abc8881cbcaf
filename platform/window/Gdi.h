#pragma once
// Fonts, text colours and painting, as far as the system uses them: a font object with height,
// weight and face (held in the window layer's font table, handed to windows with SetFont or
// WM_SETFONT), the device context of OnCtlColor that sets a static's text colour, and the paint
// context of OnPaint that draws an icon.
#include "platform/WinUser.h"

class CWnd;

inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_BOLD = 700;

struct LOGFONT {
    LONG lfHeight; // > 0: cell height in pixels; < 0: character height in pixels; 0: default
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[32];
};

HFONT CreateFontIndirect(const LOGFONT* font);
HFONT CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, DWORD bItalic,
                 DWORD bUnderline, DWORD bStrikeOut, DWORD nCharSet, DWORD nOutPrecision,
                 DWORD nClipPrecision, DWORD nQuality, DWORD nPitchAndFamily, LPCTSTR lpszFace);
BOOL DeleteObject(HFONT font);

class CFont {
public:
    CFont() = default;
    ~CFont();
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                    BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                    BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename);
    BOOL CreateFontIndirect(const LOGFONT* font);
    BOOL DeleteObject();
    BOOL GetLogFont(LOGFONT* font) const;
    operator HFONT() const { return m_hObject; }

    // A non-owning object for a handle (the table keeps it while the handle lives), or null.
    static CFont* FromHandle(HFONT hFont);

    HFONT m_hObject = 0;

private:
    bool m_bOwner = true;
};

// The device context handed to OnCtlColor and OnPaint.
class CDC {
public:
    CDC() = default;
    virtual ~CDC() = default;
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_textColor; }
    bool HasTextColor() const { return m_hasTextColor; }
    BOOL DrawIcon(int x, int y, HICON hIcon);

protected:
    void* m_painter = nullptr; // QPainter while painting

private:
    COLORREF m_textColor = 0;
    bool m_hasTextColor = false;
};

// Painting inside an OnPaint handler; outside one it draws nothing.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;
};
