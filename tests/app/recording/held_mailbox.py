# A maildir handler for aiosmtpd whose every mail waits before it is taken
# while the file "<maildir>.hold" exists (at most 20 seconds), so that a test
# can keep several sends running at once.
import asyncio
import os
import time

from aiosmtpd.handlers import Mailbox


class HeldMailbox(Mailbox):
    async def handle_DATA(self, server, session, envelope):
        hold = str(self.mail_dir) + '.hold'
        deadline = time.monotonic() + 20
        while os.path.exists(hold) and time.monotonic() < deadline:
            await asyncio.sleep(0.05)
        return await super().handle_DATA(server, session, envelope)
