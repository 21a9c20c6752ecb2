#pragma once

#include "fb/BackgroundReader.h"
#include "fb/Query.h"

// A read of one row that brings back its tag: quick, and findable among the server's statements.
inline QString readTag(fb::ReadContext &c, const QString &tag)
{
    fb::Query q(c.db, c.transaction);
    q.setSql("select cast(:tag as varchar(40)) from rdb$database");
    q.setParam("tag", tag);
    q.execute();
    return q.value(0, 0).toString();
}
