#pragma once
// The program around the property dialog, for tests: a fixture language
// table in which every key of a present section reads "[key]", the options,
// timer1 and the pointer (hourglass or not, as the floor's guard sets it) as
// recorded switches, a recorded live control and preview, a scripted folder
// selector and a loading step of the test's own.

#include "tests/app/propertydialog/FakeImageCamera.h"

#include "app/propertydialog/PropertyHost.h"
#include "platform/camera/Gif89a.h"
#include "platform/ui/Screen.h"

#include <QFile>
#include <QFrame>
#include <QString>

#include <functional>
#include <map>
#include <set>
#include <vector>

namespace kestrum::test {

class FakePropertyHost final : public propertydialog::PropertyHost,
                               private kui::MousePointerService {
public:
    FakePropertyHost() : previousPointer_(kui::SetMousePointerService(this))
    {
        propertydialog::SetPropertyHost(this);
    }
    ~FakePropertyHost() override
    {
        propertydialog::SetPropertyHost(nullptr);
        kui::SetMousePointerService(previousPointer_);
    }

    std::set<std::string> missingSections;
    std::string language = "english";
    std::int32_t useOverWrite = 0;
    std::int16_t activeCamera = -1;
    std::vector<bool> timer1;
    std::vector<bool> hourglass;
    FakeImageCamera camera;
    propertydialog::LiveCamera* live = nullptr;  // the live control, when not the fake
    FakePreview* preview = nullptr;              // owned by the dialog
    kcam::Gif89a* previewCamera = nullptr;       // camPreview's control, when a test has one
    std::function<void(frmProperty&)> load;
    std::vector<std::optional<std::string>> folders;  // the selector's answers

    // The program's own table instead of the fixture, for screenshots.
    std::map<std::pair<std::string, std::string>, std::string> table;
    void UseLanguageTable(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        std::string section;
        for (const QString& raw : QString::fromUtf8(file.readAll()).split('\n')) {
            const QString line = raw.trimmed();
            if (line.startsWith('['))
                section = line.mid(1, line.size() - 2).toStdString();
            else if (const auto eq = line.indexOf(" = s\""); eq > 0)
                table[{section, line.left(eq).toStdString()}] =
                    line.mid(eq + 5, line.size() - eq - 6).toStdString();
        }
    }

    std::string LanguageText(const std::string& section, const std::string& key) override
    {
        if (!table.empty()) {
            const auto it = table.find({section, key});
            return it == table.end() ? std::string() : it->second;
        }
        return missingSections.count(section) ? std::string() : "[" + key + "]";
    }
    std::string LanguageConfig() override { return language; }
    std::int32_t UseOverWrite() override { return useOverWrite; }
    void SetActiveCamera(std::int16_t row) override { activeCamera = row; }
    std::int16_t CtrlIndex(int row) override { return static_cast<std::int16_t>(row + 4); }
    void SwitchTimer1(bool on) override { timer1.push_back(on); }
    void Apply(int pointer) override { hourglass.push_back(pointer == vbHourglass); }
    propertydialog::LiveCamera& LiveControl(int) override { return live ? *live : camera; }
    Preview CreatePreview(QWidget&) override
    {
        auto p = std::make_unique<FakePreview>();
        preview = p.get();
        if (!previewCamera)
            return {std::move(p), nullptr};
        return {std::move(p), std::make_unique<kcam::Gif89a>(previewCamera->Dispatch())};
    }
    std::optional<std::string> SelectFolder(QWidget&) override
    {
        if (folders.empty())
            return std::nullopt;
        auto f = folders.front();
        folders.erase(folders.begin());
        return f;
    }
    void LoadCameraSettings(frmProperty& dialog) override
    {
        if (load)
            load(dialog);
    }

private:
    kui::MousePointerService* previousPointer_;
};

}  // namespace kestrum::test
