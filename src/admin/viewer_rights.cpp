/*
 * Builds the viewer-right names and a constant select from them, giving each right its position
 * plus one as its id.
 */
#include "admin/viewer_rights.h"

QStringList ViewerRightNames() {
    return {QStringLiteral("ไม่มีสิทธิดูเอกสาร"), QStringLiteral("มีสิทธิดูเอกสาร"),
            QStringLiteral("มีสิทธิดูเอกสาร + พิมพ์ได้ (มีลายน้ำ)"), QStringLiteral("มีสิทธิดูเอกสาร + พิมพ์ได้ (ไม่มีลายน้ำ)")};
}

QString ViewerRightsSql() {
    QStringList rows;
    const QStringList names = ViewerRightNames();
    for (int i = 0; i < names.size(); ++i)
        rows.append(QStringLiteral("select '%1' as id, '%2' as NAME").arg(i + 1).arg(names[i]));
    return rows.join(QStringLiteral(" union "));
}
