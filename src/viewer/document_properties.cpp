/*
 * Turns the header of an open report into captions and values in Brazilian Portuguese and shows
 * them in a dialog. Lines builds the pairs without any widget, sending coded fields through
 * helpers that name the codes they know and write out the number of the others. The constructor
 * makes one form row of each pair. Everything is read from the report while the dialog is
 * constructed; the rows then hold their own text.
 */
#include "viewer/document_properties.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <iterator>

#include "platform/text/code_page.h"
#include "report/file_printer.h"

namespace {

// Inches and centimetres, as a Brazilian reader writes them.
QString Length(double inches)
{
    // The locale is fixed, not the system's, so the decimal mark is a comma everywhere: 8.5 inches
    // gives "21,59 cm (8,50 pol.)".
    const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return QStringLiteral("%1 cm (%2 pol.)")
        .arg(locale.toString(inches * 2.54, 'f', 2), locale.toString(inches, 'f', 2));
}

QString Orientation(uint8_t orientation)
{
    switch (orientation) {
    case 0:
        return QStringLiteral("Retrato");
    case 1:
        return QStringLiteral("Paisagem");
    case 2:
        return QStringLiteral("A da impressora");
    default:
        return QStringLiteral("Desconhecida (%1)").arg(orientation);
    }
}

// The paper codes a report's printer uses, with the sizes in millimetres.
QString Paper(const THeaderSettings& s)
{
    // The codes have gaps, so each entry carries its own and the table is searched, not indexed.
    static const struct {
        int16_t code;
        const char* name;
    } papers[] = {
        {1, "Carta (216 × 279 mm)"},     {5, "Ofício (216 × 356 mm)"}, {7, "Executivo (184 × 267 mm)"},
        {8, "A3 (297 × 420 mm)"},        {9, "A4 (210 × 297 mm)"},     {11, "A5 (148 × 210 mm)"},
        {13, "B5 (182 × 257 mm)"},       {20, "Envelope n.º 10 (105 × 241 mm)"},
        {27, "Envelope DL (110 × 220 mm)"},
    };
    // Code 0 counts as a custom size only with both measures present; with one missing it falls
    // through to the printer's paper below. The measures are in tenths of a millimetre: 2100 by
    // 2970 reads "210,0 × 297,0 mm".
    if (s.PaperSize == 256 || (s.PaperSize == 0 && s.PaperWidth > 0 && s.PaperLength > 0)) {
        const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
        return QStringLiteral("Personalizado (%1 × %2 mm)")
            .arg(locale.toString(s.PaperWidth / 10.0, 'f', 1), locale.toString(s.PaperLength / 10.0, 'f', 1));
    }
    for (const auto& p : papers) {
        if (p.code == s.PaperSize)
            return QString::fromUtf8(p.name);
    }
    if (s.PaperSize == 0)
        return QStringLiteral("O da impressora");
    return QStringLiteral("Código de papel %1").arg(s.PaperSize);
}

// Paper source codes of the printer settings record.
QString Tray(const THeaderSettings& s)
{
    // Asked before the code is looked at, or a source the file never recorded would be shown as if
    // it were a setting.
    if (!s.HasSourceCollateDuplex)
        return QStringLiteral("Não gravada (formato anterior a 2000)");
    // A name's place is its code, so the order must hold and a new name can only go at the end:
    // code 4 gives "Manual (4)".
    static const char* const names[] = {
        "A da impressora", "Superior", "Inferior", "Central", "Manual", "Envelope", "Envelope manual",
        "Automática", "Trator", "Formato pequeno", "Formato grande", "Alta capacidade", "Código 12",
        "Código 13", "Cassete", "Alimentador de formulários",
    };
    // The lower bound matters as well: the code is signed, and a negative one would index before
    // the array.
    if (s.PaperSource >= 0 && s.PaperSource < int16_t(std::size(names)))
        return QStringLiteral("%1 (%2)").arg(QString::fromUtf8(names[s.PaperSource])).arg(s.PaperSource);
    if (s.PaperSource >= 256)
        return QStringLiteral("Bandeja própria da impressora (%1)").arg(s.PaperSource);
    // Codes 16 to 255 and negative ones end here.
    return QStringLiteral("Código %1").arg(s.PaperSource);
}

QString Duplex(const THeaderSettings& s)
{
    if (!s.HasSourceCollateDuplex)
        return QStringLiteral("Não gravado (formato anterior a 2000)");
    switch (s.Duplex) {
    case 0:
        return QStringLiteral("Só a frente");
    case 1:
        return QStringLiteral("Frente e verso, virando pela borda maior (vertical)");
    case 2:
        return QStringLiteral("Frente e verso, virando pela borda menor (horizontal)");
    default:
        return QStringLiteral("Desconhecido (%1)").arg(s.Duplex);
    }
}

// Text from the report is bytes in the code page SystemAnsi() names, not UTF-8 like the literals
// above, so the two need different conversions.
QString FromReport(const std::string& text)
{
    return QString::fromStdU16String(TCodePage::Get(TCodePage::SystemAnsi()).ToUtf16(text));
}

} // namespace

// The order of this list is the order of the rows and also numbers the value labels: "Título:" is
// lbProperty0 and "Papel:" lbProperty5. A line put in between renumbers those after it. PageWidth
// and PageHeight are passed on as inches, unlike the paper's own measures.
std::vector<std::pair<QString, QString>> TDocumentProperties::Lines(TFilePrinter& report, const QString& path)
{
    const int32_t pages = report.GetPageCount();
    const THeaderSettings& s = report.HeaderSettings;
    const QString none = QStringLiteral("Nenhum: vai para a impressora");
    return {
        {QStringLiteral("Título:"), FromReport(report.Title)},
        {QStringLiteral("Arquivo:"), QFileInfo(path).absoluteFilePath()},
        {QStringLiteral("Versão do formato:"), QString::number(report.FileVersion)},
        {QStringLiteral("Páginas:"), QString::number(pages)},
        {QStringLiteral("Tamanho da página:"),
         QStringLiteral("%1 × %2").arg(Length(report.PageWidth), Length(report.PageHeight))},
        {QStringLiteral("Papel:"), Paper(s)},
        {QStringLiteral("Orientação:"), Orientation(s.Orientation)},
        {QStringLiteral("Bandeja:"), Tray(s)},
        {QStringLiteral("Frente e verso:"), Duplex(s)},
        {QStringLiteral("Cópias:"), QString::number(s.Copies)},
        {QStringLiteral("Agrupar cópias:"),
         s.HasSourceCollateDuplex ? (s.Collate ? QStringLiteral("Sim") : QStringLiteral("Não"))
                                  : QStringLiteral("Não gravado (formato anterior a 2000)")},
        {QStringLiteral("Arquivo de saída:"), s.OutputFile.empty() ? none : FromReport(s.OutputFile)},
    };
}

TDocumentProperties::TDocumentProperties(TFilePrinter& report, const QString& path, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DocumentProperties"));
    setWindowTitle(QStringLiteral("Propriedades do documento"));
    auto* form = new QFormLayout(this);
    int row = 0;
    // The report is needed only for this call; the labels keep copies of the strings, and no
    // reference to it stays in the dialog.
    for (const auto& [caption, value] : Lines(report, path)) {
        auto* shown = new QLabel(value, this);
        shown->setObjectName(QStringLiteral("lbProperty%1").arg(row++));
        // A label left to itself guesses the format, and a title or path that looks like markup
        // would be rendered instead of shown as written.
        shown->setTextFormat(Qt::PlainText);
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // A long value breaks into several lines where it can, instead of stretching the dialog.
        shown->setWordWrap(true);
        auto* label = new QLabel(caption, this);
        label->setBuddy(shown);
        form->addRow(label, shown);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The standard caption depends on Qt's translations, so it is written over to match the other
    // texts.
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Fechar"));
    // Close has the reject role, so its click arrives as rejected, not accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}
