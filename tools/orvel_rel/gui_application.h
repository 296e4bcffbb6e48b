#pragma once
#include <QGuiApplication>
#include <optional>

// Fonts are realised through Qt's font database, which needs a GUI
// application; without a display the offscreen platform serves. Holds one
// for as long as it lives, unless the process already has one.
class TGuiApplicationScope {
public:
    TGuiApplicationScope();

private:
    std::optional<QGuiApplication> FApp;
};
