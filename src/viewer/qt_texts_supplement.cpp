/*
 * Looks up a small fixed table by exact context and English text and gives the Portuguese. A pair
 * outside the table, or a null argument, yields a null QString, which Qt takes as no translation.
 */
#include "viewer/qt_texts_supplement.h"

#include <cstring>

QString TQtTextsSupplement::translate(const char* context, const char* sourceText, const char*, int) const
{
    // "%1" has to stay in the Portuguese text as well, because it is filled in after translation.
    static const struct {
        const char* Context;
        const char* English;
        const char* Portuguese;
    } texts[] = {
        {"QAbstractFileIconProvider", "Folder", "Pasta"},
        {"QAbstractFileIconProvider", "Drive", "Unidade"},
        {"QAbstractFileIconProvider", "File", "Arquivo"},
        {"QAbstractFileIconProvider", "%1 File", "Arquivo %1"},
        {"QAbstractFileIconProvider", "Shortcut", "Atalho"},
        {"QAbstractFileIconProvider", "Alias", "Atalho"},
        {"QAbstractFileIconProvider", "Unknown", "Desconhecido"},
    };
    if (context == nullptr || sourceText == nullptr)
        return {};
    for (const auto& t : texts) {
        if (std::strcmp(context, t.Context) == 0 && std::strcmp(sourceText, t.English) == 0)
            return QString::fromUtf8(t.Portuguese);
    }
    return {};
}
