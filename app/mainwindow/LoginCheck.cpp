/*
 * Checks a typed name and password against the program's options in a fixed order, stopping at the
 * first mismatch, so a wrong name hides a wrong password.
 */
#include "app/mainwindow/LoginCheck.h"

#include "app/program/modGlobals.h"

namespace kestrum {

LoginResult CheckLogin(const std::string& typedUser, const std::string& typedPassword)
{
    if (MainIniUnread)
        return LoginResult::MainIniUnread;
    if (typedUser != UserName)
        return LoginResult::WrongUserName;
    if (PasswordUnreadable || typedPassword != Password)
        return LoginResult::WrongPassword;
    return LoginResult::Succeeded;
}

}  // namespace kestrum
