#pragma once
// The camera list's narrow interfaces bound to the program: the camera
// table's rows and the recording engine's per-row state in the globals.

#include "app/cameralist/CameraListPorts.h"
#include "app/cameraview/ProgramBindings.h"

namespace kestrum::cameralist {

class GlobalCameraRows final : public CameraRows {
public:
    int NumOfCamera() const override { return records_.NumOfCamera(); }
    int CtrlIndex(int row) const override { return records_.CtrlIndex(row); }
    std::string Text(int row, const std::string& p) const override { return records_.Text(row, p); }
    double Number(int row, const std::string& p) const override { return records_.Number(row, p); }
    void SetText(int row, const std::string& p, const std::string& v) override
    {
        records_.SetText(row, p, v);
    }
    void SetInt16(int row, const std::string& p, std::int16_t v) override
    {
        records_.SetInt16(row, p, v);
    }
    void SetInt32(int row, const std::string& property, std::int32_t value) override;
    void SetNumOfCamera(int count) override;
    void ClearRow(int row) override;
    void ApplyDefaults(int row) override;
    void MoveRow(int from, int to) override;

private:
    cameraview::GlobalCameraRecords records_;
};

// LastMotionStartTime, the trigger switch times and the armed flags.
class GlobalRowState final : public RowState {
public:
    void MoveRow(int from, int to) override;
    void ClearRow(int row) override;
};

}  // namespace kestrum::cameralist
