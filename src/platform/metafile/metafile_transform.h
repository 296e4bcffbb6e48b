#pragma once
#include <cmath>

// A point in logical or device units before rounding.
struct TMfPoint {
    double X = 0;
    double Y = 0;
};

// A 2-D affine transform in the layout metafiles store (XFORM):
//   x' = x * M11 + y * M21 + Dx
//   y' = x * M12 + y * M22 + Dy
struct TMfTransform {
    double M11 = 1, M12 = 0, M21 = 0, M22 = 1, Dx = 0, Dy = 0;

    void Apply(double x, double y, double& ox, double& oy) const
    {
        ox = x * M11 + y * M21 + Dx;
        oy = x * M12 + y * M22 + Dy;
    }
    // This transform followed by next.
    TMfTransform Then(const TMfTransform& next) const
    {
        TMfTransform r;
        r.M11 = M11 * next.M11 + M12 * next.M21;
        r.M12 = M11 * next.M12 + M12 * next.M22;
        r.M21 = M21 * next.M11 + M22 * next.M21;
        r.M22 = M21 * next.M12 + M22 * next.M22;
        r.Dx = Dx * next.M11 + Dy * next.M21 + next.Dx;
        r.Dy = Dx * next.M12 + Dy * next.M22 + next.Dy;
        return r;
    }
    double Determinant() const { return M11 * M22 - M12 * M21; }
    // Length of a logical unit along x and along y after the transform.
    double ScaleX() const { return std::hypot(M11, M12); }
    double ScaleY() const { return std::hypot(M21, M22); }
    bool AxisAligned() const { return M12 == 0 && M21 == 0; }
    bool Finite() const
    {
        return std::isfinite(M11) && std::isfinite(M12) && std::isfinite(M21) &&
               std::isfinite(M22) && std::isfinite(Dx) && std::isfinite(Dy);
    }
    static TMfTransform Scale(double sx, double sy, double dx, double dy)
    {
        return TMfTransform{sx, 0, 0, sy, dx, dy};
    }
};
