/*
 * Takes the text to look for and shows how the search went, but does no searching itself. Enter
 * and the buttons hand the text to the owner's callbacks, and the owner answers through
 * ShowNotFound and ShowCount. Those answers belong to one search, so a change of the text or
 * closing the bar wipes them.
 */
#include "viewer/find_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

TFindBar::TFindBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FindBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    FCaption = new QLabel(QStringLiteral("Localizar:"), this);
    FEdit = new QLineEdit(this);
    FEdit->setObjectName(QStringLiteral("edFind"));
    FEdit->setPlaceholderText(QStringLiteral("Localizar"));
    FEdit->setToolTip(QStringLiteral("Localizar"));
    FEdit->setClearButtonEnabled(true);
    FCaption->setBuddy(FEdit);
    FNext = new QToolButton(this);
    FNext->setObjectName(QStringLiteral("sbtnFindNext"));
    FNext->setText(QStringLiteral("Próxima"));
    FNext->setToolTip(QStringLiteral("Localizar próxima (F3)"));
    FNext->setToolButtonStyle(Qt::ToolButtonTextOnly);
    FPrevious = new QToolButton(this);
    FPrevious->setObjectName(QStringLiteral("sbtnFindPrevious"));
    FPrevious->setText(QStringLiteral("Anterior"));
    FPrevious->setToolTip(QStringLiteral("Localizar anterior (Shift+F3)"));
    FPrevious->setToolButtonStyle(Qt::ToolButtonTextOnly);
    FCount = new QLabel(this);
    FCount->setObjectName(QStringLiteral("lbFindCount"));
    FNotFound = new QLabel(QStringLiteral("Texto não encontrado."), this);
    FNotFound->setObjectName(QStringLiteral("lbNotFound"));
    FNotFound->setStyleSheet(QStringLiteral("color: #b00000"));
    // Hidden by name, or showing the bar would show this label along with its other children.
    FNotFound->hide();
    FClose = new QToolButton(this);
    FClose->setObjectName(QStringLiteral("sbtnFindClose"));
    FClose->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    FClose->setToolTip(QStringLiteral("Fechar"));
    FClose->setAutoRaise(true);
    // These calls set the order on screen, previous before next; Tab follows the order of
    // creation, next before previous.
    layout->addWidget(FCaption);
    layout->addWidget(FEdit, 1);
    layout->addWidget(FPrevious);
    layout->addWidget(FNext);
    layout->addWidget(FCount);
    layout->addWidget(FNotFound);
    layout->addStretch(0);
    layout->addWidget(FClose);

    connect(FEdit, &QLineEdit::returnPressed, this, [this] { FindNext(); });
    // This signal also comes when the clear button or the program changes the text, so no old
    // answer outlasts its text.
    connect(FEdit, &QLineEdit::textChanged, this, [this] {
        ShowNotFound(false);
        ShowCount(QString());
    });
    connect(FNext, &QToolButton::clicked, this, [this] { FindNext(); });
    connect(FPrevious, &QToolButton::clicked, this, [this] {
        if (OnFindPrevious && !FEdit->text().isEmpty())
            OnFindPrevious(FEdit->text());
    });
    connect(FClose, &QToolButton::clicked, this, [this] { Close(); });
    hide();
}

// On a bar already open this just selects the text again, so that typing replaces it.
void TFindBar::Open()
{
    show();
    FEdit->setFocus(Qt::ShortcutFocusReason);
    FEdit->selectAll();
}

// The text stays in the field for the next Open. The owner is told last, when the bar is already
// hidden and its answers are gone.
void TFindBar::Close()
{
    hide();
    ShowNotFound(false);
    ShowCount(QString());
    if (OnClose)
        OnClose();
}

QString TFindBar::Text() const
{
    return FEdit->text();
}

void TFindBar::ShowNotFound(bool notFound)
{
    FNotFound->setVisible(notFound);
}

void TFindBar::ShowCount(const QString& count)
{
    FCount->setText(count);
}

QString TFindBar::Count() const
{
    return FCount->text();
}

// Asks for the label's own state: isVisible would also be false whenever the bar or its window is
// not on screen.
bool TFindBar::NotFoundShown() const
{
    return !FNotFound->isHidden();
}

// Does nothing on an empty text or with no callback set. An earlier "not found" is not cleared
// here, so the owner has to take it back when the same text is found after all.
void TFindBar::FindNext()
{
    if (OnFindNext && !FEdit->text().isEmpty())
        OnFindNext(FEdit->text());
}

void TFindBar::keyPressEvent(QKeyEvent* event)
{
    // The text field leaves Esc unhandled, so it arrives here from there too; accepting it keeps
    // it from going on to the window.
    if (event->key() == Qt::Key_Escape) {
        Close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
