#pragma once
// The comparison behind the login dialog.

#include <string>

namespace kestrum {

enum class LoginResult { Succeeded, WrongUserName, WrongPassword, MainIniUnread };

// Exact comparison (case counts, nothing trimmed) with the options UserName
// and Password; the user name first. A stored password that could not be read
// matches nothing; while main.ini could not be read, nothing is compared.
LoginResult CheckLogin(const std::string& typedUser, const std::string& typedPassword);

}  // namespace kestrum
