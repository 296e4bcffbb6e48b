#pragma once
#include <cstddef>
#include <vector>

#include "platform/metafile/metafile_transform.h"

// The path a metafile defines between BeginPath and EndPath: figures of
// device points, open or closed. Every shape adds its outline; lines and
// curves that go on from the current position extend the open figure.
class TMfPath {
public:
    struct TFigure {
        std::vector<TMfPoint> Points;
        bool Closed = false;
    };

    // Points a path may hold; figures beyond are dropped.
    static constexpr size_t kMaxPoints = size_t(1) << 20;

    void Clear();
    // Adds points as a new figure, or to the open figure when
    // continueFigure is set and one is open.
    void Add(const std::vector<TMfPoint>& points, bool closed, bool continueFigure);
    // The next points start a new figure (a move of the current position).
    void EndFigure() { FFigureOpen = false; }
    void CloseFigure();
    bool FigureOpen() const { return FFigureOpen && !FFigures.empty(); }
    const std::vector<TFigure>& Figures() const { return FFigures; }
    // The bounding box of every point (left, top, right, bottom); none for
    // an empty path.
    bool Bounds(double& left, double& top, double& right, double& bottom) const;

private:
    std::vector<TFigure> FFigures;
    bool FFigureOpen = false;
    size_t FPoints = 0;
};
