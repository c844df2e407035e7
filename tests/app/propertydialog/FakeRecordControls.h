#pragma once
// The controls of a record dialog as plain values, for its loading and OK
// without a window. A control the test has not given is no control of the
// dialog (a run-time error, as the window raises); `refusing` controls raise
// the invalid-value error when set.

#include "app/propertydialog/RecordDialogControls.h"
#include "platform/runtime/RuntimeError.h"

#include <map>
#include <set>
#include <string>

namespace kestrum::test {

class FakeRecordControls final : public propertydialog::RecordDialogControls {
public:
    std::map<std::string, std::string> texts;
    std::map<std::string, bool> checked;
    std::map<std::string, int> positions;
    std::set<std::string> refusing;

    std::string Text(const std::string& c) const override { return Get(texts, c); }
    void SetText(const std::string& c, const std::string& t) override { Set(texts, c, t); }
    bool Checked(const std::string& c) const override { return Get(checked, c); }
    void SetChecked(const std::string& c, bool on) override { Set(checked, c, on); }
    int Position(const std::string& c) const override { return Get(positions, c); }
    void SetPosition(const std::string& c, int v) override { Set(positions, c, v); }

private:
    template <class M>
    static typename M::mapped_type Get(const M& m, const std::string& c)
    {
        const auto it = m.find(c);
        if (it == m.end())
            rt::Raise(35601, "no control " + c);
        return it->second;
    }
    template <class M, class V>
    void Set(M& m, const std::string& c, const V& v)
    {
        if (refusing.count(c))
            rt::Raise(380, "Invalid property value");
        Get(m, c);
        m[c] = v;
    }
};

}  // namespace kestrum::test
