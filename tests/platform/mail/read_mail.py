# Prints a stored mail's subject, the age of its date and its text and
# writes its attachments into a folder.
import email
import email.policy
import email.utils
import os
import sys
import time

with open(sys.argv[1], 'rb') as f:
    message = email.message_from_binary_file(f, policy=email.policy.default)
out = sys.argv[2]
print('Subject:' + str(message['Subject']))
print('To:' + str(message['To']))
# Seconds between the Date header and now; "bad" when it does not parse.
try:
    sent = email.utils.parsedate_to_datetime(str(message['Date']))
    print('DateAge:' + str(abs(round(time.time() - sent.timestamp()))))
except (TypeError, ValueError):
    print('DateAge:bad')
for part in message.walk():
    if part.is_multipart():
        continue
    name = part.get_filename()
    if name:
        with open(os.path.join(out, name), 'wb') as f:
            f.write(part.get_payload(decode=True))
        print('Attachment:' + name + ':' + part.get_content_type())
    else:
        print('Text:' + part.get_content())
