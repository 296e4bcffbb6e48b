/*
 * Shows help topics in a text browser under URLs of the scheme "chm". ShowTopic and FollowLink
 * only set the source; QTextBrowser then asks loadResource for the page and for the style sheets
 * and pictures it names, and these are read from the help file. The help file is held by
 * reference, so it must outlive the browser.
 */
#include "viewer/help/help_browser.h"

#include <QDesktopServices>
#include <QStringDecoder>
#include <QTextDocument>

#include "viewer/help/help_file.h"
#include "viewer/help/help_file_error.h"
#include "viewer/help/help_path.h"

namespace {

const QString KScheme = QStringLiteral("chm");

} // namespace

THelpBrowser::THelpBrowser(const THelpFile& help, QWidget* parent) : QTextBrowser(parent), FHelp(help)
{
    // With this off, QTextBrowser does not navigate by itself on a click but still emits
    // anchorClicked, which leaves the choice to FollowLink.
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &THelpBrowser::FollowLink);
}

QUrl THelpBrowser::TopicUrl(const std::string& path, const QString& fragment)
{
    QUrl url;
    url.setScheme(KScheme);
    url.setPath(QString::fromStdString(path));
    if (!fragment.isEmpty())
        url.setFragment(fragment);
    return url;
}

void THelpBrowser::ShowTopic(const std::string& path, const QString& fragment)
{
    // The type is given outright, so Qt does not guess it from the extension of the topic's name.
    setSource(TopicUrl(path, fragment), QTextDocument::HtmlResource);
}

std::string THelpBrowser::CurrentTopic() const
{
    return source().scheme() == KScheme ? source().path().toStdString() : std::string();
}

void THelpBrowser::FollowLink(const QUrl& url)
{
    // On "chm:/dir/a.html", the link "b.html#x" becomes "chm:/dir/b.html#x".
    const QUrl target = url.isRelative() ? source().resolved(url) : url;
    if (target.scheme() == KScheme) {
        setSource(target, QTextDocument::HtmlResource);
    } else if (target.scheme() == QLatin1String("http") || target.scheme() == QLatin1String("https") ||
               target.scheme() == QLatin1String("mailto")) {
        QDesktopServices::openUrl(target);
    }
}

QVariant THelpBrowser::loadResource(int type, const QUrl& name)
{
    const QUrl url = name.isRelative() ? source().resolved(name) : name;
    if (url.scheme() != KScheme)
        return {};
    const std::string path = THelpPath::Normalize(url.path().toStdString());
    std::string bytes;
    try {
        bytes = FHelp.Read(path);
    } catch (const EHelpFileError& e) {
        // Only a page that cannot be read is replaced by a message; a missing picture or style
        // sheet yields nothing and the topic still shows.
        if (type == QTextDocument::HtmlResource)
            return MissingPage(QString::fromStdString(path), QString::fromStdString(e.what()));
        return {};
    }
    const QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource) {
        // Topics say their own encoding; without a declaration they are UTF-8.
        QStringDecoder decoder = QStringDecoder::decoderForHtml(data);
        if (!decoder.isValid())
            decoder = QStringDecoder(QStringDecoder::Utf8);
        return QString(decoder(data));
    }
    return data;
}

QString THelpBrowser::MissingPage(const QString& what, const QString& reason) const
{
    // Both texts go in with one call to arg, so a "%2" inside the path is not taken for a
    // placeholder.
    return QStringLiteral("<html><body><h2>Tópico indisponível</h2><p>%1</p><p>%2</p></body></html>")
        .arg(what.toHtmlEscaped(), reason.toHtmlEscaped());
}
