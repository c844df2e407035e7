#include "LoginCheck.h"

#include "modGlobals.h"

namespace kestrum {

LoginResult CheckLogin(const std::string& typedUser, const std::string& typedPassword)
{
    if (typedUser != UserName)
        return LoginResult::WrongUserName;
    if (PasswordUnreadable || typedPassword != Password)
        return LoginResult::WrongPassword;
    return LoginResult::Succeeded;
}

}  // namespace kestrum
