/*
 * Draws a journal id through TSeqTicket and ends the booking in four ways, then compares the
 * stored counter and the number of payment_seq rows. Each case runs in its own TestProgram, so no
 * counter or row carries over. The ticket is passed to WriteMoneyIn together with the booking, and
 * the results are read only after the ticket has been destroyed.
 */
#include <gtest/gtest.h>

#include "TestProgram.h"
#include "bookkeeping/BookingWrites.h"
#include "core/Codes.h"

namespace {

// A ticket leaves the counter exactly where drawing with GetNextSeqId would,
// whichever way the booking ends.
TEST(SeqTicket, CounterEndsAsIfWrittenAtTheDraw) {
    enum End { Abandoned, Committed, FailedWrite, GivenBack };
    const struct {
        End end;
        const char* name;
        // The counter holds the next id to hand out, so 1 means the drawn id is used up and 0
        // means the next draw gets it again.
        int counterAfter;  // relative to the id drawn
        int rows;
    } cases[] = {
        {Abandoned, "abandoned (No, copy failed)", 1, 0},
        {Committed, "committed with the booking", 1, 1},
        {FailedWrite, "write step failed", 1, 0},
        {GivenBack, "safety copy put back", 0, 0},
    };
    for (const auto& c : cases) {
        TestProgram program;
        program.exec(
            "insert into assets (assets_id, assets_name, acctbk_item, user_id, status, "
            "balance) values (7, '钱包', 10, 100000, 0, 0)");
        int id = -1;
        {
            // The inner block ends the ticket's life before the counter is read; the abandoned
            // case does nothing at all after Draw.
            TSeqTicket ticket(program.model(), codes::kCounterJournal);
            id = ticket.Draw();
            ASSERT_GT(id, 0);
            MoneyBooking b;
            b.seqId = id;
            b.seqDate = "2026-12-31";
            b.createDate = "2026-12-31";
            b.amount = "5";
            b.payType = "1";
            b.toAssets = "7";
            b.userId = "100000";
            b.toNewBalance = 5;
            bool restore = false;
            if (c.end == Committed) {
                EXPECT_EQ(WriteMoneyIn(program.model(), b, restore, &ticket), "") << c.name;
            } else if (c.end == FailedWrite) {
                // The trigger makes the balance update fail partway through the booking, so no
                // journal row may remain, and restore must come back true.
                program.exec(
                    "create temp trigger t before update on assets begin "
                    "select raise(abort, 'refused'); end");
                EXPECT_NE(WriteMoneyIn(program.model(), b, restore, &ticket), "") << c.name;
                EXPECT_TRUE(restore);
                program.exec("drop trigger t");
            } else if (c.end == GivenBack) {
                ticket.GiveBack();
            }
        }
        EXPECT_EQ(program.scalar("select SeqId from Seq where SeqType = 1").toInt(),
                  id + c.counterAfter)
            << c.name;
        EXPECT_EQ(program.scalar("select count(*) from payment_seq").toInt(), c.rows) << c.name;
    }
}

}  // namespace
