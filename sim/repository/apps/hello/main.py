# A user app that only prints: a greeting and the time, then it ends.
import time

print("Hello from the App Hub, " + time.strftime("%H:%M:%S"))
