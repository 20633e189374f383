// Internal: the objects behind the drawing handles.
#pragma once

#include "framework/Gdi.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <memory>
#include <vector>

class QPaintEvent;

struct FwGdiObject {
    virtual ~FwGdiObject() = default;
    bool stock = false;       // stock objects are never deleted
};

struct FwBrush : FwGdiObject {
    QColor color;
    bool hollow = false;
};

struct FwPen : FwGdiObject {
    QColor color;
    int width = 1;
    bool null = false;
};

struct FwFont : FwGdiObject {
    LOGFONT lf;
    QFont font;
};

struct FwBitmap : FwGdiObject {
    QImage image;
};

struct FwPalette : FwGdiObject {
    std::vector<PALETTEENTRY> entries;
};

struct FwIcon {
    QIcon icon;
};

// The drawing state behind an HDC.
struct FwDC {
    FwDC();                                   // a measuring DC
    FwDC(QPainter* painter, QWidget* widget); // draws with a painter the caller owns
    ~FwDC();
    FwDC(const FwDC&) = delete;
    FwDC& operator=(const FwDC&) = delete;

    QPainter* painter = nullptr;
    bool ownsPainter = false;
    QWidget* widget = nullptr;
    bool memory = false;                      // CreateCompatibleDC: draws into the selected bitmap
    CFont* font = nullptr;
    CBrush* brush = nullptr;
    CPen* pen = nullptr;
    CBitmap* bitmap = nullptr;
    COLORREF text = RGB(0, 0, 0);
    COLORREF bk = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    bool textSet = false;                     // SetTextColor / SetBkColor were called
    bool bkSet = false;
    QPoint pos;
    std::unique_ptr<CDC> wrapper;             // CDC::FromHandle
    std::unique_ptr<CFont> initialFont;

    QFont CurrentFont() const;
    void SelectBitmap(CBitmap* pBitmap);

    // The paint event being dispatched (CPaintDC takes its region).
    static QPaintEvent* s_pPaintEvent;
};

// Conversions used across the framework.
QFont QFontFromLogFont(const LOGFONT& lf);
LOGFONT LogFontFromQFont(const QFont& f);
QIcon IconOf(HICON hIcon);
HICON MakeIcon(const QIcon& icon);            // owned by the caller (DestroyIcon)
