// Typed tables: a CTeskTable that binds a fixed field list at open time and copies the texts of
// those fields into members on every record load. For each field X the members are
// m_XField (the field number, -1 while closed or when the table lacks the field) and m_X (the
// text in the loaded record, empty when the record holds no value of the field).
#pragma once

#include <string>
#include <vector>

#include "tables/TeskTable.h"

// Applies the records whose field `field` holds exactly `text` to the table's record set, as
// SelectByKey does with op, except that a text the field does not hold (or a field the table lacks)
// is an empty selection for TeskSelectNew and TeskSelectAnd too: an intersection with it empties the
// set. TeskSelectOr and TeskSelectAndNot with such a text change nothing. False when the table is
// not open.
bool SelectEqual(CTeskTable& table, const char* field, const char* text, int op);

class CTeskBoundTable : public CTeskTable {
public:
    // Opens folder + the class's file name ('/' is added to a folder without one). Every record
    // is selected afterwards and record 0 is loaded.
    bool Open(const std::string& folder) override;
    // Loads record n and refreshes the texts; when the load fails the texts are empty.
    bool LoadRecord(int n) override;
    // Closes the table; every field number becomes -1 and every text empty.
    void Close() override;

    const char* GetFileName() const { return m_fileName; }

protected:
    explicit CTeskBoundTable(const char* fileName) : m_fileName(fileName) {}
    void Bind(const char* name, int* field, std::string* text);

private:
    struct Binding {
        const char* name;
        int* field;
        std::string* text;
    };
    void ClearTexts();
    void ClearFields();

    const char* m_fileName;
    std::vector<Binding> m_bindings;
};

#define TESK_DECLARE_FIELD(name)                                                                                     \
    int m_##name##Field = -1;                                                                                          \
    std::string m_##name;
#define TESK_BIND_FIELD(name) Bind(#name, &m_##name##Field, &m_##name);

#define TESK_TYPED_TABLE(Class, file, FIELDS)                                                                          \
    class Class : public CTeskBoundTable {                                                                             \
    public:                                                                                                            \
        static constexpr const char* kFileName = file;                                                                 \
        Class() : CTeskBoundTable(kFileName) { FIELDS(TESK_BIND_FIELD) }                                               \
        FIELDS(TESK_DECLARE_FIELD)                                                                                     \
    };

#define TESK_UNITS_FIELDS(X)                                                                                           \
    X(CsiLineNum) X(GeneralDesc) X(Unit) X(OpnmaterialCost) X(OpnlaborCost) X(OpnequipmentCost) X(OpntotalCost)        \
    X(OpnmatCostOp) X(OpnlaborCostOp) X(OpnequipmentCostOp) X(OpntotalCostOp) X(StdMaterialCost) X(StdLaborCost)       \
    X(StdEquipmentCost) X(StdTotalCost) X(StdMatCostOp) X(StdLaborCostOp) X(StdEquipmentCostOp) X(StdTotalCostOp)

#define TESK_COMMON_ADDITIVES_FIELDS(X)                                                                                \
    X(source) X(version) X(bldg_code) X(seq_no) X(format_code) X(indent_code) X(book_desc) X(unit) X(csi_ass_ind)      \
    X(csi_ass_num_single) X(csi_ass_cost_single) X(percent_flag) X(csi_ass_cost_single_opn) X(mat_cost_op)

#define TESK_MFXREF_FIELDS(X) X(CsiLineNum) X(FormatCode) X(BookDesc) X(MFLineNum)

#define TESK_ASSM_DESC_FIELDS(X)                                                                                       \
    X(source) X(version) X(book_num) X(general_desc) X(unit) X(percent_flag) X(mat_cost_op) X(inst_cost_op)            \
    X(labor_cost_op) X(equip_cost_op) X(total_op) X(mat_cost_op_opn) X(inst_cost_op_opn) X(labor_cost_op_opn)          \
    X(equip_cost_op_opn) X(total_op_opn)

#define TESK_SFCM_MASTER_FIELDS(X)                                                                                     \
    X(source) X(version) X(bldg_code) X(model_code) X(assembly_num) X(calculation_unit) X(factor) X(window_area)       \
    X(assembly_total_cost_op) X(cost_per_sf)

#define TESK_SFCM_HEAD_FIELDS(X) X(CsiPart1) X(CsiPart2) X(CsiPart3) X(Title)

#define TESK_SFCM_BASEMENT_FIELDS(X) X(bldg_code) X(assembly_num) X(calculation_unit)

TESK_TYPED_TABLE(CUnitsTable, "Units.tsk", TESK_UNITS_FIELDS)
TESK_TYPED_TABLE(CCommonAdditivesTable, "SfCmadds.tsk", TESK_COMMON_ADDITIVES_FIELDS)
TESK_TYPED_TABLE(CMFXRefTable, "MF95XRef.tsk", TESK_MFXREF_FIELDS)
TESK_TYPED_TABLE(CAssmDescTable, "AssmDesc.tsk", TESK_ASSM_DESC_FIELDS)
TESK_TYPED_TABLE(CSfcmMasterTable, "SFcmMstr.tsk", TESK_SFCM_MASTER_FIELDS)
TESK_TYPED_TABLE(CSfcmHeadTable, "Sfcmhead.tsk", TESK_SFCM_HEAD_FIELDS)
TESK_TYPED_TABLE(CSfcmBasementTable, "SFcmbsmn.tsk", TESK_SFCM_BASEMENT_FIELDS)
