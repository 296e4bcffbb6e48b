/*
 * Gathers figures of device points under one shared point budget, with FFigureOpen telling whether
 * the next Add may extend the last figure.
 */
#include "platform/metafile/metafile_path.h"

#include <algorithm>

void TMfPath::Clear()
{
    FFigures.clear();
    FFigureOpen = false;
    FPoints = 0;
}

void TMfPath::Add(const std::vector<TMfPoint>& points, bool closed, bool continueFigure)
{
    // FPoints never exceeds kMaxPoints, so the subtraction can't wrap; a batch that doesn't fit is
    // dropped whole, leaving the earlier figures as they were.
    if (points.size() > kMaxPoints - FPoints)
        return;
    FPoints += points.size();
    if (continueFigure && FigureOpen()) {
        auto& figure = FFigures.back().Points;
        figure.insert(figure.end(), points.begin(), points.end());
    } else {
        FFigures.push_back(TFigure{points, closed});
        FFigureOpen = !closed;
    }
    if (closed) {
        FFigures.back().Closed = true;
        FFigureOpen = false;
    }
}

void TMfPath::CloseFigure()
{
    if (FigureOpen()) {
        FFigures.back().Closed = true;
        FFigureOpen = false;
    }
}

bool TMfPath::Bounds(double& left, double& top, double& right, double& bottom) const
{
    bool any = false;
    for (const TFigure& f : FFigures)
        for (const TMfPoint& p : f.Points) {
            // The first point seeds the box; without points the four outputs stay unset and the
            // result is false.
            if (!any) {
                left = right = p.X;
                top = bottom = p.Y;
                any = true;
            }
            left = std::min(left, p.X);
            right = std::max(right, p.X);
            top = std::min(top, p.Y);
            bottom = std::max(bottom, p.Y);
        }
    return any;
}
