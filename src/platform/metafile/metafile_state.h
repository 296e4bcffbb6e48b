#pragma once
#include <QRegion>
#include <optional>

#include "platform/base/geometry.h"
#include "platform/metafile/metafile_objects.h"
#include "platform/metafile/metafile_transform.h"

// Mapping modes.
constexpr int kMmText = 1, kMmLoMetric = 2, kMmHiMetric = 3, kMmLoEnglish = 4, kMmHiEnglish = 5,
              kMmTwips = 6, kMmIsotropic = 7, kMmAnisotropic = 8;

// The device-context state a metafile's records change; SaveDC copies it
// whole.
struct TMfState {
    int MapMode = kMmText;
    double WinOrgX = 0, WinOrgY = 0, WinExtX = 1, WinExtY = 1;
    double VpOrgX = 0, VpOrgY = 0, VpExtX = 1, VpExtY = 1;
    TMfTransform World;

    TMfLogPen Pen;
    TMfLogBrush Brush;
    TMfLogFont Font;

    uint32_t TextAlign = 0;
    TColor TextColor = clBlack;
    TColor BkColor = clWhite;
    bool BkOpaque = true;
    int Rop2 = 13;  // R2_COPYPEN
    bool Winding = false;  // polygon fill mode
    bool Clockwise = false;  // arc direction
    double CurX = 0, CurY = 0;  // current position, logical
    std::optional<QRegion> Clip;  // device pixels; none: no clip
};
