#pragma once
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;

// The find bar under the page: "Localizar", the text, a next button and a
// close button. Enter and the next button ask for the next match; Esc
// closes the bar and gives the focus back to the page.
class TFindBar : public QWidget {
public:
    explicit TFindBar(QWidget* parent = nullptr);

    // Shows the bar and puts the focus into its text, all of it selected.
    void Open();
    void Close();
    QString Text() const;
    // Says that the last search found nothing, until the text changes.
    void ShowNotFound(bool notFound);
    bool NotFoundShown() const;
    // "n de m nesta página" beside the buttons; empty shows nothing.
    void ShowCount(const QString& count);
    QString Count() const;
    QLineEdit* Edit() const { return FEdit; }

    std::function<void(const QString&)> OnFindNext;
    std::function<void(const QString&)> OnFindPrevious;
    std::function<void()> OnClose;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FindNext();

    QLabel* FCaption = nullptr;
    QLineEdit* FEdit = nullptr;
    QToolButton* FNext = nullptr;
    QToolButton* FPrevious = nullptr;
    QLabel* FCount = nullptr;
    QToolButton* FClose = nullptr;
    QLabel* FNotFound = nullptr;
};
