#pragma once
#include <QTextBrowser>

class THelpFile;

// Shows the topics of a help file. Pages, style sheets and pictures are
// read from the file itself through loadResource; links inside the file
// are followed here, web and mail links go to the desktop's programs, and
// other links are ignored.
class THelpBrowser : public QTextBrowser {
public:
    explicit THelpBrowser(const THelpFile& help, QWidget* parent = nullptr);

    // Shows a topic given by its internal path, with an optional anchor.
    void ShowTopic(const std::string& path, const QString& fragment = {});
    // The internal path of the topic on show.
    std::string CurrentTopic() const;

    // URLs of topics inside the help file: "chm:/dir/topic.html".
    static QUrl TopicUrl(const std::string& path, const QString& fragment = {});

    QVariant loadResource(int type, const QUrl& name) override;

private:
    void FollowLink(const QUrl& url);
    QString MissingPage(const QString& what, const QString& reason) const;

    const THelpFile& FHelp;
};
