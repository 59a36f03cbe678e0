/*
 * Describes the seven code list tables that the list and edit forms work on. Each entry gives the
 * table, its key and name columns, the key's screen field, the list and edit screen names, the
 * captions and a key length limit (0 means none). The helpers build the list, row and hint texts
 * from an entry.
 */
#include "admin/master_tables.h"

#include "core/screen_names.h"

const std::array<MasterTable, 7>& MasterTables() {
    namespace N = ScreenName;
    // Built once, on the first call, and shared by reference.
    static const std::array<MasterTable, 7> tables{{
        {"zev_spclty", "spclty", "fspclty", "name", N::Specialties, N::SpecialtyEdit, "ประเภทเอกสารผู้ป่วยนอก",
         "ID", "ชื่อประเภท", "เพิ่ม / แก้ไข ", 2},
        {"zev_other_type", "other_type", "fother_type", "other_type_name", N::OtherTypes, N::OtherTypeEdit,
         "ประเภทเอกสารทั่วไป", "id", "ชื่อประเภท", "เพิ่ม / แก้ไข", 0},
        {"zev_ipd_category", "ipd_category_id", "fipd_category_id", "ipd_category_name", N::IpdCategories,
         N::IpdCategoryEdit, "ประเภทเอกสารผู้ป่วยใน", "id", "ชื่อประเภท", "เพิ่ม / แก้ไข ", 2},
        {"zev_department", "department_id", "fdepartment_id", "department_name", N::Departments,
         N::DepartmentEdit, "หน่วยงาน", "id", "ชื่อหน่วยงาน", "เพิ่ม / แก้ไข", 0},
        {"zev_short", "short_id", "fshort_id", "short_name", N::ShortNames, N::ShortNameEdit, "ชื่อย่อ เอกสาร",
         "id", "ชื่อย่อ เอกสาร", "เพิ่ม / แก้ไข", 0},
        {"zev_money_type", "money_type", "fmoney_type", "money_type_name", N::MoneyTypes, N::MoneyTypeEdit,
         "ประเภทเงินงบ", "id", "ประเภทเงินงบ", "แก้ไข / เพิ่ม", 0},
        {"zev_store_type", "store_type", "fstore_type", "store_type_name", N::StoreTypes, N::StoreTypeEdit,
         "ประเภทร้านค้า/บริษัท", "id", "ประเภทร้านค้า/บริษัท", "zev_store_type_edit_f", 0},
    }};
    return tables;
}

// The table and column names are pasted in unquoted; only the key is bound, as :key.
QString MasterListSql(const MasterTable& table) { return "select * from " + table.table; }

QString MasterRowSql(const MasterTable& table) {
    return "select * from " + table.table + " where " + table.keyColumn + " = :key";
}

QString MasterKeyHint(const MasterTable& table) {
    // With keyLimit 2 the hint names 2 digits; with 0 it is empty.
    return table.keyLimit > 0 ? QStringLiteral("กำหนดได้แค่  %1 หลัก").arg(table.keyLimit) : QString();
}
