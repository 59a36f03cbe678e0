/*
 * Gives each screen a compile-time constant holding the class name it is registered under, grouped
 * by area of the program, and collects every one of them in All so that code can go through all
 * names in one loop. A QLatin1StringView over a literal needs no allocation, and inline constexpr
 * gives a single definition shared by every file that includes this header. Only the quoted
 * strings matter to a lookup; the constant names are for the code that opens a screen.
 */
#pragma once
// The class names under which screens are registered, so that a folder opens a screen of another
// folder without knowing its code.
#include <QLatin1StringView>

#include <array>

namespace ScreenName {

// Start-up, connections and shared dialogs
inline constexpr QLatin1StringView Login("TloginF");
// A constant can be renamed freely, but its string must stay spelled exactly as the class is
// registered, mixed case included, since QLatin1StringView equality compares character by
// character with case.
inline constexpr QLatin1StringView ConnectionSettings("TConnecting_F");
inline constexpr QLatin1StringView SqlTrace("TDebugSQLF");
inline constexpr QLatin1StringView SqlPreview("TSQLPreviewForm");
inline constexpr QLatin1StringView DateRangeInput("TGetDateRangeInputForm");
inline constexpr QLatin1StringView DateTimeRangeInput("TGetDateTimeRangeInputForm");
inline constexpr QLatin1StringView MultipleListQuery("TMultipleListQueryForm");
inline constexpr QLatin1StringView PickupList("TPickupDialog");
inline constexpr QLatin1StringView PatientSearch("TPatientSearchForm");
inline constexpr QLatin1StringView ChangeLog("Tchange_log_f");

// Users, rights and requests
inline constexpr QLatin1StringView Users("Tzev_user_f");
// This string is the Users string with _edit inserted before the final _f; several list screens
// below follow the same pairing.
inline constexpr QLatin1StringView UserEdit("Tzev_user_edit_f");
inline constexpr QLatin1StringView OfficerGroups("Tofficer_group_f");
inline constexpr QLatin1StringView HospitalUsers("Ttool_get_opduser_f");
inline constexpr QLatin1StringView UserRequests("Tuser_request_f");
inline constexpr QLatin1StringView UserRequestApproval("Tuser_request_approve_f");
inline constexpr QLatin1StringView PrintRequests("Trequest_f");
inline constexpr QLatin1StringView UserRequestPrint("Tzev_user_request_print_f");
inline constexpr QLatin1StringView UserHistory("Tzev_user_history_f");

// Master tables
inline constexpr QLatin1StringView Specialties("Tzev_spclty_f");
// Each list name in this group is followed by its partner with _edit before the final _f; a new
// master table keeps the pair together both here and in All.
inline constexpr QLatin1StringView SpecialtyEdit("Tzev_spclty_edit_f");
inline constexpr QLatin1StringView IpdCategories("Tzev_ipd_category_f");
inline constexpr QLatin1StringView IpdCategoryEdit("Tzev_ipd_category_edit_f");
inline constexpr QLatin1StringView OtherTypes("Tzev_other_type_f");
inline constexpr QLatin1StringView OtherTypeEdit("Tzev_other_type_edit_f");
inline constexpr QLatin1StringView Departments("Tzev_department_f");
inline constexpr QLatin1StringView DepartmentEdit("Tzev_department_edit_f");
inline constexpr QLatin1StringView ShortNames("Tzev_short_f");
inline constexpr QLatin1StringView ShortNameEdit("Tzev_short_edit_f");
inline constexpr QLatin1StringView StoreTypes("Tzev_store_type_f");
inline constexpr QLatin1StringView StoreTypeEdit("Tzev_store_type_edit_f");
inline constexpr QLatin1StringView MoneyTypes("Tzev_money_type_f");
inline constexpr QLatin1StringView MoneyTypeEdit("Tzev_money_type_edit_f");

// Backup, restore, replication and transfer
inline constexpr QLatin1StringView DatabaseBackup("TBackupMySql_f");
// The backup and restore strings spell MySql and MySQL differently, and each must stay as it
// stands.
inline constexpr QLatin1StringView DatabaseRestore("TRestoreMySQL_f");
inline constexpr QLatin1StringView Replication("TReplication_F");
inline constexpr QLatin1StringView MasterReplicaCheck("Tcheck_record_master_slave_f");
inline constexpr QLatin1StringView DocumentTransfer("Ttool_transfer_data_f");
inline constexpr QLatin1StringView PatientResync("Tresync_patient_f");

// Lottery tickets
inline constexpr QLatin1StringView LotteryCapture("Tscanner_loterry_f");
inline constexpr QLatin1StringView LotteryReview("Tsummary_loterry_f");
inline constexpr QLatin1StringView LotteryRename("Trename_f");
inline constexpr QLatin1StringView LotteryStockCut("Tzev_cut_loterry_f");
inline constexpr QLatin1StringView LotteryStockCutEdit("Tzev_cut_loterry_edit_f");

// Inpatient and general documents
inline constexpr QLatin1StringView OpdCapture("Tscanner_menu_f");
// OpdCapture's string is the bare Tscanner_menu stem, while IpdCapture and OtherCapture add _ipd
// and _other to it.
inline constexpr QLatin1StringView IpdCapture("Tscanner_menu_ipd_f");
inline constexpr QLatin1StringView IpdWaitingFiles("Tsummary_file_ipd_f");
inline constexpr QLatin1StringView IpdRename("Trename_ipd_f");
inline constexpr QLatin1StringView IpdOverwriteCheck("Tcheck_db_overwrite_f");
inline constexpr QLatin1StringView IpdViewer("Tpreview_scan_ipd_f");
inline constexpr QLatin1StringView IpdPdfExport("Tzev_export_pdf_ipd_f");
inline constexpr QLatin1StringView IpdDocumentList("Treport_ipd_f");
inline constexpr QLatin1StringView OtherCapture("Tscanner_menu_other_f");
inline constexpr QLatin1StringView OtherViewer("Tpreview_scan_other_f");
inline constexpr QLatin1StringView ConfidentialVisits("Tzev_cover_sheet_f");
inline constexpr QLatin1StringView ConfidentialVisitEdit("Tvisit_cover_sheet_f");

// Reports
inline constexpr QLatin1StringView ReportPrint("TReportPrintForm");
// Each report string has a twin with _other appended, declared right after it.
inline constexpr QLatin1StringView ArchiveReportPrint("TReportPrintForm_other");
inline constexpr QLatin1StringView ReportDesigner("TReportDesignForm");
inline constexpr QLatin1StringView ArchiveReportDesigner("TReportDesignForm_other");
inline constexpr QLatin1StringView ModuleReports("Tzev_custom_report_f");

// Holds the 61 names above in declaration order, deduced as std::array<QLatin1StringView, 61>; no
// two of its strings are equal. A constant added above is absent from All until it is also listed
// here, and the deduced size grows with it.
inline constexpr std::array All{Login,
                                ConnectionSettings,
                                SqlTrace,
                                SqlPreview,
                                DateRangeInput,
                                DateTimeRangeInput,
                                MultipleListQuery,
                                PickupList,
                                PatientSearch,
                                ChangeLog,
                                Users,
                                UserEdit,
                                OfficerGroups,
                                HospitalUsers,
                                UserRequests,
                                UserRequestApproval,
                                PrintRequests,
                                UserRequestPrint,
                                UserHistory,
                                Specialties,
                                SpecialtyEdit,
                                IpdCategories,
                                IpdCategoryEdit,
                                OtherTypes,
                                OtherTypeEdit,
                                Departments,
                                DepartmentEdit,
                                ShortNames,
                                ShortNameEdit,
                                StoreTypes,
                                StoreTypeEdit,
                                MoneyTypes,
                                MoneyTypeEdit,
                                DatabaseBackup,
                                DatabaseRestore,
                                Replication,
                                MasterReplicaCheck,
                                DocumentTransfer,
                                PatientResync,
                                LotteryCapture,
                                LotteryReview,
                                LotteryRename,
                                LotteryStockCut,
                                LotteryStockCutEdit,
                                OpdCapture,
                                IpdCapture,
                                IpdWaitingFiles,
                                IpdRename,
                                IpdOverwriteCheck,
                                IpdViewer,
                                IpdPdfExport,
                                IpdDocumentList,
                                OtherCapture,
                                OtherViewer,
                                ConfidentialVisits,
                                ConfidentialVisitEdit,
                                ReportPrint,
                                ArchiveReportPrint,
                                ReportDesigner,
                                ArchiveReportDesigner,
                                ModuleReports};

} // namespace ScreenName
