#pragma once
// The application-wide mouse pointer (Screen.MousePointer): logic sets the
// hourglass around long work and the default at its end. The value is kept
// here; a service (the program's: Qt's override cursor) shows it.

inline constexpr int vbDefault = 0;
inline constexpr int vbArrow = 1;
inline constexpr int vbHourglass = 11;

namespace kui {

class MousePointerService {
public:
    virtual ~MousePointerService() = default;
    virtual void Apply(int pointer) = 0;
};

MousePointerService* SetMousePointerService(MousePointerService* service);

int MousePointer();
void SetMousePointer(int pointer);

}  // namespace kui
