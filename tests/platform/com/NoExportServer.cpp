// A library that loads but is no in-process server (no DllGetClassObject).
extern "C" int KestrumTestNotAServer()
{
    return 0;
}
