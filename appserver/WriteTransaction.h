#pragma once
// One write transaction of the driver's read-write connection: rolled back
// when it goes out of scope uncommitted, so that a refused or failed write
// leaves nothing behind.
#include "appserver/Driver.h"

namespace appsrv {

class WriteTransaction {
public:
    explicit WriteTransaction(Driver& driver)
        : driver_(driver)
    {
        driver_.beginWrite();
    }
    ~WriteTransaction()
    {
        if (!done_)
            driver_.rollbackWrite();
    }
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    void commit()
    {
        driver_.commitWrite();
        done_ = true;
    }

private:
    Driver& driver_;
    bool done_ = false;
};

} // namespace appsrv
