#pragma once
#include <cstdint>

// Resolution, scale and zoom of the page being drawn, and the conversions
// between report inches and device pixels that they make. Each conversion
// keeps the order of operations it has always had: the device pixels are
// rounded from these results, and another order can round differently.
struct TReportGeometry {
    double PixelsPerInchX = 300;
    double PixelsPerInchY = 300;
    double ScaleX = 100;  // percent
    double ScaleY = 100;  // percent
    double ZoomPercent = 100;

    // Scale and zoom as one factor from report to device inches.
    double FactorX() const { return ScaleX * ZoomPercent / 10000.0; }
    double FactorY() const { return ScaleY * ZoomPercent / 10000.0; }
    // Device pixels of a position, already taken from the origin, on a
    // device whose printable area starts unprintable inches in.
    double DeviceX(double inches, double unprintable) const
    {
        return (inches * FactorX() - unprintable) * PixelsPerInchX;
    }
    double DeviceY(double inches, double unprintable) const
    {
        return (inches * FactorY() - unprintable) * PixelsPerInchY;
    }

    // Device pixels of a length in inches, scaled and zoomed.
    double ScaledPixelsX(double inches) const
    {
        return inches * PixelsPerInchX * ScaleX * ZoomPercent / 10000.0;
    }
    double ScaledPixelsY(double inches) const
    {
        return inches * PixelsPerInchY * ScaleY * ZoomPercent / 10000.0;
    }
    // Inches of a length in device pixels, the reverse of ScaledPixelsY.
    double InchesOfScaledPixelsY(double pixels) const
    {
        return pixels * 10000.0 / (PixelsPerInchY * ScaleY * ZoomPercent);
    }

    // Device pixels of a length in inches, zoomed but not scaled (fonts).
    double ZoomedPixelsX(double inches) const { return inches * PixelsPerInchX * ZoomPercent / 100.0; }
    double ZoomedPixelsY(double inches) const { return inches * PixelsPerInchY * ZoomPercent / 100.0; }
    // Inches of a length in device pixels, the reverse of ZoomedPixelsY.
    double InchesOfZoomedPixelsY(double pixels) const
    {
        return pixels * 100.0 / (PixelsPerInchY * ZoomPercent);
    }
    // Zoomed device pixels in one inch along Y.
    double ZoomedPerInchY() const { return PixelsPerInchY * ZoomPercent / 100; }
    // Half the inches of a zoomed length in device pixels, for centring.
    double HalfZoomedInchesX(double pixels) const
    {
        return pixels / (ZoomPercent / 100 * PixelsPerInchX * 2);
    }

    // A length in any unit, scaled and zoomed, and the way back.
    double ScaledX(double length) const { return length * ScaleX * ZoomPercent / 10000; }
    double ScaledY(double length) const { return length * ScaleY * ZoomPercent / 10000; }
    double UnscaledX(double length) const { return length * 10000.0 / (ScaleX * ZoomPercent); }
    double UnscaledY(double length) const { return length * 10000.0 / (ScaleY * ZoomPercent); }
    // A zoomed length as it is at 100 %.
    double Unzoomed(double length) const { return length * 100 / ZoomPercent; }
    // Inches of a length in device pixels, scaled but not zoomed.
    double InchesOfScaledOnlyPixelsX(double pixels) const
    {
        return pixels * ScaleX / (PixelsPerInchX * 100.0);
    }
};
