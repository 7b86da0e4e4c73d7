#include "HeaderColumns.h"

QStringList translateWithHeaders(QWidget* window, const TranslationTable& table,
                                 const HeaderColumn* columns, int count, KeptTexts* kept)
{
    for (int column = 0; column < count; ++column)
        kept->insert(QLatin1String(columns[column].key),
                     QString::fromUtf8(columns[column].designText));
    // A window still opens when the dictionary fails: the design texts
    // stay, and the failure is shown as for every window.
    runTranslationBlock(window, table, FileManagementErrorCode, kept);
    QStringList headers;
    for (int column = 0; column < count; ++column)
        headers << kept->value(QLatin1String(columns[column].key));
    return headers;
}
