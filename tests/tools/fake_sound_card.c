/* A USB sound card of the interface for the end-to-end tests, on a PipeWire of their own: a device object
   this client exports, as WirePlumber exports an ALSA card's, with the profiles a desktop's sound settings
   offer ("Off", a duplex one and "Pro Audio"), and while a profile is active the sink and source it makes,
   named as ALSA's would be. The card sits where the command line says (device.sysfs.path), below the
   faked interface's USB device. Each profile it is set to is written on standard output ("profile NAME");
   it prints "ready ID" once PipeWire has its device, and ends at SIGTERM or SIGINT.

   Usage: ostrel_fake_sound_card SYSFS-PATH PROFILE-NAME */

#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>

#include <pipewire/pipewire.h>
#include <spa/monitor/device.h>
#include <spa/monitor/utils.h>
#include <spa/param/param.h>
#include <spa/param/profile.h>
#include <spa/pod/builder.h>
#include <spa/pod/parser.h>
#include <spa/utils/hook.h>

/* The stem after "alsa_card." here is the one NODE_STEM gives the nodes, so card, sink and source
   names share it. The two must change together. */
#define CARD_NAME "alsa_card.usb-Telv_Audio_GmbH_Ostrel-00"
#define NODE_STEM "usb-Telv_Audio_GmbH_Ostrel-00"

/* A profile as a table row; its place in the table is the index that PipeWire clients name it by. */
struct profile
{
    const char *name, *description;
    int priority;
    /* 0 where the profile makes no node of that direction */
    int channels;
    /* The suffixes end the node names. The positions list one channel name per channel, separated
       by commas, so their number has to agree with channels. */
    const char *output_suffix, *input_suffix, *node_description, *positions;
};

/* Reordering the rows changes the index clients see and set. The NULLs of "off" are not reached:
   make_nodes returns at 0 channels before make_node would format them. */
static const struct profile profiles[] = {
    { "off", "Off", 0, 0, NULL, NULL, NULL, NULL },
    { "output:analog-stereo+input:analog-stereo", "Analog Stereo Duplex", 6565, 2, "analog-stereo", "analog-stereo",
      "Ostrel Analog Stereo", "FL,FR" },
    { "pro-audio", "Pro Audio", 1, 4, "pro-output-0", "pro-input-0", "Ostrel Pro", "AUX0,AUX1,AUX2,AUX3" },
};
#define N_PROFILES ((int) SPA_N_ELEMENTS (profiles))

/* The whole state of the program, on main's stack. The device methods and the event callbacks get
   a pointer to it, so it has to stay in place until the loop has ended and the proxies are
   destroyed. */
struct card
{
    struct pw_main_loop *loop;
    struct pw_context *context;
    struct pw_core *core;
    struct spa_device device;
    struct spa_hook_list hooks;
    /* Entry 0 describes EnumProfile and entry 1 Profile; device_set_param relies on that order
       when it marks entry 1 as changed. */
    struct spa_param_info params[2];
    /* Room for 12 properties, of which main fills 9. The items hold pointers, so their strings
       must live as long as the card. */
    struct spa_dict_item items[12];
    struct spa_dict props;
    struct pw_proxy *proxy;
    struct spa_hook proxy_listener;
    /* PipeWire's global id of the device, 0 until proxy_bound gets it. No nodes are made while it
       is 0, since they have to name their device. */
    uint32_t bound_id;
    int active;
    /* The save flag of the last accepted profile change, given back to whoever reads the Profile
       parameter. */
    bool save;
    /* The sink at 0 and the source at 1, or NULL where there is none. */
    struct pw_proxy *nodes[2];
};

/* Writes a table row as a profile object, for the list (EnumProfile) as for the active one
   (Profile). The result lies in the builder's buffer and is valid no longer than that. */
static struct spa_pod *build_profile (struct card *card, struct spa_pod_builder *b, uint32_t id, int index)
{
    const struct profile *p = &profiles[index];
    struct spa_pod_frame f[2];
    /* These numbers tie a profile to its nodes: make_node gives the source "card.profile.device" 0
       and the sink 1. */
    int32_t capture_device = 0, playback_device = 1;

    spa_pod_builder_push_object (b, &f[0], SPA_TYPE_OBJECT_ParamProfile, id);
    spa_pod_builder_add (b, SPA_PARAM_PROFILE_index, SPA_POD_Int (index), SPA_PARAM_PROFILE_name, SPA_POD_String (p->name),
                         SPA_PARAM_PROFILE_description, SPA_POD_String (p->description), SPA_PARAM_PROFILE_priority,
                         SPA_POD_Int (p->priority), SPA_PARAM_PROFILE_available, SPA_POD_Id (SPA_PARAM_AVAILABILITY_yes), 0);
    /* The classes are a struct that begins with the number of structs to follow: 2 for a duplex
       profile, 0 for "off". Each of those holds a media class, its number of devices, a key and
       the array of device numbers. */
    spa_pod_builder_prop (b, SPA_PARAM_PROFILE_classes, 0);
    spa_pod_builder_push_struct (b, &f[1]);
    spa_pod_builder_int (b, p->channels > 0 ? 2 : 0);
    if (p->channels > 0)
    {
        spa_pod_builder_add_struct (b, SPA_POD_String ("Audio/Source"), SPA_POD_Int (1), SPA_POD_String ("card.profile.devices"),
                                    SPA_POD_Array (sizeof (int32_t), SPA_TYPE_Int, 1, &capture_device));
        spa_pod_builder_add_struct (b, SPA_POD_String ("Audio/Sink"), SPA_POD_Int (1), SPA_POD_String ("card.profile.devices"),
                                    SPA_POD_Array (sizeof (int32_t), SPA_TYPE_Int, 1, &playback_device));
    }
    spa_pod_builder_pop (b, &f[1]);
    /* Whether the choice is to be saved belongs to the active profile, so listed profiles go
       without it. */
    if (id == SPA_PARAM_Profile)
    {
        spa_pod_builder_prop (b, SPA_PARAM_PROFILE_save, 0);
        spa_pod_builder_bool (b, card->save);
    }
    return spa_pod_builder_pop (b, &f[0]);
}

/* Tells the listeners on the hook list about the device. The parameters are marked as changed in
   either case, the properties only with all, which a new listener needs and a profile change does
   not. */
static void emit_info (struct card *card, bool all)
{
    struct spa_device_info info = SPA_DEVICE_INFO_INIT ();
    info.change_mask = SPA_DEVICE_CHANGE_MASK_PARAMS | (all ? SPA_DEVICE_CHANGE_MASK_PROPS : 0);
    info.props = &card->props;
    info.params = card->params;
    info.n_params = SPA_N_ELEMENTS (card->params);
    spa_device_emit_info (&card->hooks, &info);
}

/* Asks PipeWire for one node and returns its proxy, which the caller must destroy. The card must
   be bound and the profile must have channels. The duplex profile's sink, for example, gets a name
   that begins with "alsa_output." and ends with ".analog-stereo". */
static struct pw_proxy *make_node (struct card *card, const struct profile *p, bool output)
{
    char name[128];
    snprintf (name, sizeof (name), "alsa_%s.%s.%s", output ? "output" : "input", NODE_STEM, output ? p->output_suffix : p->input_suffix);
    /* The same null sink factory serves both directions; the media class makes the node a sink or
       a source. */
    struct pw_properties *props = pw_properties_new (PW_KEY_FACTORY_NAME, "support.null-audio-sink", PW_KEY_MEDIA_CLASS,
                                                     output ? "Audio/Sink" : "Audio/Source/Virtual", PW_KEY_NODE_NAME, name,
                                                     PW_KEY_NODE_DESCRIPTION, p->node_description, PW_KEY_NODE_NICK, p->node_description,
                                                     "audio.position", p->positions, "card.profile.device", output ? "1" : "0", NULL);
    pw_properties_setf (props, PW_KEY_DEVICE_ID, "%u", card->bound_id);
    pw_properties_setf (props, "audio.channels", "%d", p->channels);
    struct pw_proxy *node = pw_core_create_object (card->core, "adapter", PW_TYPE_INTERFACE_Node, PW_VERSION_NODE, &props->dict, 0);
    pw_properties_free (props);
    return node;
}

/* The nodes of the active profile, as the session manager makes an ALSA card's. */
static void make_nodes (struct card *card)
{
    /* The old nodes go first. Clearing the pointers matters because the return below may leave
       them unset, and the next call or main's clean-up would then destroy a proxy twice. */
    for (int i = 0; i < 2; ++i)
    {
        if (card->nodes[i] != NULL)
            pw_proxy_destroy (card->nodes[i]);
        card->nodes[i] = NULL;
    }

    const struct profile *p = &profiles[card->active];
    /* "off" ends here with no nodes. So does a profile set before the device is bound; proxy_bound
       calls again once the id is known. */
    if (p->channels == 0 || card->bound_id == 0)
        return;

    card->nodes[0] = make_node (card, p, true);
    card->nodes[1] = make_node (card, p, false);
}

/* The hook list is emptied of the other listeners for a moment, so that the full description
   reaches just the new one; the join puts them back. */
static int device_add_listener (void *object, struct spa_hook *listener, const struct spa_device_events *events, void *data)
{
    struct card *card = object;
    struct spa_hook_list save;
    spa_hook_list_isolate (&card->hooks, &save, listener, events, data);
    emit_info (card, true);
    spa_hook_list_join (&card->hooks, &save);
    return 0;
}

/* Answers at once with the caller's sequence number, as no work is left pending here. */
static int device_sync (void *object, int seq)
{
    struct card *card = object;
    spa_device_emit_result (&card->hooks, seq, 0, 0, NULL);
    return 0;
}

/* Sends the profiles from start on, at most num of them, as one result each; the filter is not
   applied. With EnumProfile, start 1 and num 1, only "Duplex" at index 1 goes out, with next 2.
   Profile has a single entry, the active one. */
static int device_enum_params (void *object, int seq, uint32_t id, uint32_t start, uint32_t num, const struct spa_pod *filter)
{
    struct card *card = object;
    (void) filter;

    if (id != SPA_PARAM_EnumProfile && id != SPA_PARAM_Profile)
        return -ENOENT;

    const uint32_t count = id == SPA_PARAM_EnumProfile ? N_PROFILES : 1;
    /* Comparing index - start with num avoids a sum that could wrap: with start 1 and num
       UINT32_MAX, start + num would be 0 and nothing would be sent. */
    for (uint32_t index = start; index < count && index - start < num; ++index)
    {
        /* The parameter lives in this buffer for one round, so listeners have to read or copy it
           during the emit below. */
        uint8_t buffer[1024];
        struct spa_pod_builder b = SPA_POD_BUILDER_INIT (buffer, sizeof (buffer));
        struct spa_result_device_params result;
        result.id = id;
        result.index = index;
        result.next = index + 1;
        result.param = build_profile (card, &b, id, id == SPA_PARAM_EnumProfile ? (int) index : card->active);
        spa_device_emit_result (&card->hooks, seq, 0, SPA_RESULT_TYPE_DEVICE_PARAMS, &result);
    }
    return 0;
}

/* Switches the profile by its index; a name alone is not enough. A parameter that does not parse
   or an index outside the table changes nothing and prints nothing. */
static int device_set_param (void *object, uint32_t id, uint32_t flags, const struct spa_pod *param)
{
    struct card *card = object;
    int32_t index = -1;
    bool save = false;
    (void) flags;

    if (id != SPA_PARAM_Profile || param == NULL)
        return -ENOENT;
    if (spa_pod_parse_object (param, SPA_TYPE_OBJECT_ParamProfile, NULL, SPA_PARAM_PROFILE_index, SPA_POD_Int (&index),
                              SPA_PARAM_PROFILE_save, SPA_POD_OPT_Bool (&save)) < 0
        || index < 0 || index >= N_PROFILES)
        return -EINVAL;

    /* Printed for a repeat of the active profile too, so a reader sees every accepted request. The
       flush is needed because output to a pipe is otherwise held back in the buffer. */
    printf ("profile %s\n", profiles[index].name);
    fflush (stdout);
    card->save = save;
    /* Setting the active profile again leaves its nodes running. */
    if (index != card->active)
    {
        card->active = index;
        make_nodes (card);
    }
    /* The read and write flags stay the same, so flipping the serial bit is what shows listeners
       that the value is new. */
    card->params[1].flags ^= SPA_PARAM_INFO_SERIAL;
    emit_info (card, false);
    return 0;
}

static const struct spa_device_methods device_methods = {
    SPA_VERSION_DEVICE_METHODS,
    .add_listener = device_add_listener,
    .sync = device_sync,
    .enum_params = device_enum_params,
    .set_param = device_set_param,
};

/* Runs once PipeWire has given the device its id, which the starting profile's nodes need. They
   are requested before "ready" is printed; the starting profile gets no "profile" line. */
static void proxy_bound (void *data, uint32_t global_id)
{
    struct card *card = data;
    card->bound_id = global_id;
    make_nodes (card);
    printf ("ready %u\n", global_id);
    fflush (stdout);
}

static const struct pw_proxy_events proxy_events = {
    PW_VERSION_PROXY_EVENTS,
    .bound = proxy_bound,
};

/* The loop calls this as an ordinary event, not inside a signal handler. It makes pw_main_loop_run
   return, and main then cleans up. */
static void quit (void *data, int signal_number)
{
    (void) signal_number;
    pw_main_loop_quit (((struct card *) data)->loop);
}

/* Returns 2 for wrong arguments, 1 where PipeWire cannot be reached or refuses the device, and 0
   after a signal. */
int main (int argc, char *argv[])
{
    if (argc != 3)
    {
        fprintf (stderr, "usage: %s SYSFS-PATH PROFILE-NAME\n", argv[0]);
        return 2;
    }

    struct card card = { 0 };
    /* -1 stays if no row has the given name, since 0 is a valid index ("off"). */
    card.active = -1;
    for (int i = 0; i < N_PROFILES; ++i)
        if (strcmp (profiles[i].name, argv[2]) == 0)
            card.active = i;
    if (card.active < 0)
    {
        fprintf (stderr, "no profile %s\n", argv[2]);
        return 2;
    }

    pw_init (&argc, &argv);
    card.loop = pw_main_loop_new (NULL);
    struct pw_loop *loop = pw_main_loop_get_loop (card.loop);
    pw_loop_add_signal (loop, SIGTERM, quit, &card);
    pw_loop_add_signal (loop, SIGINT, quit, &card);
    card.context = pw_context_new (loop, NULL, 0);
    card.core = pw_context_connect (card.context, NULL, 0);
    if (card.core == NULL)
    {
        fprintf (stderr, "no PipeWire: %s\n", strerror (errno));
        return 1;
    }

    /* The list must be ready before the export, as device_add_listener works on it. */
    spa_hook_list_init (&card.hooks);
    /* The last argument is what the device methods receive as their object. */
    card.device.iface = SPA_INTERFACE_INIT (SPA_TYPE_INTERFACE_Device, SPA_VERSION_DEVICE, &device_methods, &card);
    card.params[0] = SPA_PARAM_INFO (SPA_PARAM_EnumProfile, SPA_PARAM_INFO_READ);
    card.params[1] = SPA_PARAM_INFO (SPA_PARAM_Profile, SPA_PARAM_INFO_READWRITE);

    /* udev's ID_PATH of the card names its USB interface ("1-1:1.0" in .../1-1/1-1:1.0/sound/card1) without
       the bus number: "pci-0000:00:14.0-usb-0:1:1.0". */
    char interface[64] = "", bus_path[128];
    /* For the path above, sound points at "/sound/card1" and start walks back to the "1" after the
       slash before it, so "1-1:1.0" is copied. The zeroed array ends the string, which is why the
       length must be below 64. Without "/sound/" it stays empty. */
    const char *sound = strstr (argv[1], "/sound/");
    const char *start = sound;
    while (start != NULL && start > argv[1] && start[-1] != '/')
        --start;
    if (sound != NULL && start != NULL && (size_t) (sound - start) < sizeof (interface))
        memcpy (interface, start, (size_t) (sound - start));
    /* Cuts up to the first dash: "1-1:1.0" becomes "1:1.0". */
    const char *dash = strchr (interface, '-');
    snprintf (bus_path, sizeof (bus_path), "pci-0000:00:14.0-usb-0:%s", dash != NULL ? dash + 1 : interface);
    uint32_t n = 0;
    card.items[n++] = SPA_DICT_ITEM_INIT (PW_KEY_MEDIA_CLASS, "Audio/Device");
    card.items[n++] = SPA_DICT_ITEM_INIT (PW_KEY_DEVICE_NAME, CARD_NAME);
    card.items[n++] = SPA_DICT_ITEM_INIT (PW_KEY_DEVICE_DESCRIPTION, "Ostrel");
    card.items[n++] = SPA_DICT_ITEM_INIT (PW_KEY_DEVICE_NICK, "Ostrel");
    card.items[n++] = SPA_DICT_ITEM_INIT (PW_KEY_DEVICE_PRODUCT_NAME, "Ostrel");
    card.items[n++] = SPA_DICT_ITEM_INIT (PW_KEY_DEVICE_VENDOR_NAME, "Telv Audio GmbH");
    card.items[n++] = SPA_DICT_ITEM_INIT (PW_KEY_DEVICE_BUS, "usb");
    card.items[n++] = SPA_DICT_ITEM_INIT (PW_KEY_DEVICE_BUS_PATH, bus_path);
    card.items[n++] = SPA_DICT_ITEM_INIT (PW_KEY_DEVICE_SYSFS_PATH, argv[1]);
    card.props = SPA_DICT_INIT (card.items, n);

    card.proxy = pw_core_export (card.core, SPA_TYPE_INTERFACE_Device, &card.props, &card.device, 0);
    if (card.proxy == NULL)
    {
        fprintf (stderr, "PipeWire took no device: %s\n", strerror (errno));
        return 1;
    }
    /* The bound event is handled while the loop runs, so listening from here on still catches it. */
    pw_proxy_add_listener (card.proxy, &card.proxy_listener, &proxy_events, &card);

    pw_main_loop_run (card.loop);

    /* What depends on the connection goes first: nodes, device, then the core, its context and the
       loop. */
    for (int i = 0; i < 2; ++i)
        if (card.nodes[i] != NULL)
            pw_proxy_destroy (card.nodes[i]);
    pw_proxy_destroy (card.proxy);
    pw_core_disconnect (card.core);
    pw_context_destroy (card.context);
    pw_main_loop_destroy (card.loop);
    pw_deinit ();
    return 0;
}
